#pragma once
// A serialised list of files with their md5 texts, kept as two parallel lists. Nothing in
// the system reads or writes one yet; it is kept for content that carries it.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Core {

class VersionFileInfo {
public:
    // Appends the pair unless the path is listed already (then the engine error
    // "path exist:" + path is logged and nothing changes).
    void AddItem(const std::string& path, const std::string& md5);
    // The md5 text stored for the path, or none.
    std::optional<std::string> GetVersionSize(const std::string& path) const;
    // A copy with its own lists.
    VersionFileInfo Clone() const;
    // Path to md5, filled from the last pair to the first (so the first pair of a path that
    // is listed twice wins).
    std::map<std::string, std::string> ToDic() const;

    const std::vector<std::string>& paths() const { return _paths; }
    const std::vector<std::string>& md5s() const { return _md5s; }

private:
    std::vector<std::string> _paths;
    std::vector<std::string> _md5s;
};

}  // namespace Core
