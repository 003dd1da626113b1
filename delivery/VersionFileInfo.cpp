/*
 * Stores paths and md5 texts in two lists matched by position. Adding and looking up both scan the
 * paths from the front, so the cost grows with the list.
 */
#include "delivery/VersionFileInfo.h"

#include "engine/Log.h"

#include <algorithm>

namespace Core {

void VersionFileInfo::AddItem(const std::string& path, const std::string& md5) {
    if (std::find(_paths.begin(), _paths.end(), path) != _paths.end()) {
        engine::Log::Error("path exist:" + path);
        return;
    }
    _paths.push_back(path);
    _md5s.push_back(md5);
}

std::optional<std::string> VersionFileInfo::GetVersionSize(const std::string& path) const {
    auto found = std::find(_paths.begin(), _paths.end(), path);
    if (found == _paths.end())
        return std::nullopt;
    const auto at = static_cast<std::size_t>(found - _paths.begin());
    if (at >= _md5s.size())
        return std::nullopt;
    return _md5s[at];
}

VersionFileInfo VersionFileInfo::Clone() const {
    return *this;
}

std::map<std::string, std::string> VersionFileInfo::ToDic() const {
    std::map<std::string, std::string> dic;
    // The smaller size guards against lists of unequal length, and testing i before the decrement
    // lets an empty list end the loop at once.
    for (std::size_t i = std::min(_paths.size(), _md5s.size()); i-- > 0;)
        dic[_paths[i]] = _md5s[i];
    return dic;
}

}  // namespace Core
