#pragma once
// An ordered text map: the entries of a key-value list in the order they were added, with
// lookup by key. Keys are unique; adding a listed key is refused and the first value stays.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Core {

class KeyValueList {
public:
    using Entry = std::pair<std::string, std::string>;

    // False (and nothing changes) when the key is already listed.
    bool Add(std::string key, std::string value);
    const std::string* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    const std::vector<Entry>& Entries() const { return entries_; }
    std::vector<std::string> Keys() const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace Core
