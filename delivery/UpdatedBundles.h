#pragma once
// The bundles an update delivered, in the order they were recorded (the version file keeps
// that order), with a hash index: every asset request asks whether its bundle was updated.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Core {

class UpdatedBundles {
public:
    UpdatedBundles& operator=(std::vector<std::string> paths);
    void clear();
    // Appends the path unless it is recorded; answers whether it was new.
    bool Add(std::string path);
    bool Contains(std::string_view path) const { return index_.find(path) != index_.end(); }
    const std::vector<std::string>& list() const { return list_; }
    std::size_t size() const { return list_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>()(s);
        }
    };
    std::vector<std::string> list_;
    std::unordered_set<std::string, Hash, std::equal_to<>> index_;
};

}  // namespace Core
