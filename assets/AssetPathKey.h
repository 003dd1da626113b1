#pragma once
// The cache key of an asset path: the path in lower case (ASCII, as the invariant culture
// lowers the paths the content uses). The cache and the instance pools key by it.

#include <string>
#include <string_view>

namespace Core {

inline std::string LowerAssetPath(std::string_view path) {
    std::string lower(path);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace Core
