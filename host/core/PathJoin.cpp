/*
 * Joins a relative name to a root after checking the text alone; the file system is not consulted,
 * so symbolic links are not resolved.
 */
#include "host/core/PathJoin.h"

#include <cctype>

namespace Core {

bool PathJoin::IsPlainRelative(std::string_view name) {
    if (name.empty() || name.front() == '/')
        return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    // A drive form ("C:", "c:/x") in the first segment.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    // "a//b" and "a/" each produce an empty segment and are refused; "a/..b" passes, since only a
    // whole ".." segment counts.
    std::size_t start = 0;
    while (true) {
        std::size_t slash = name.find('/', start);
        // In the last segment slash is npos, and the huge count makes substr take the rest.
        std::string_view segment = name.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

std::optional<std::string> PathJoin::UnderRoot(std::string_view root, std::string_view name) {
    if (root.empty() || root.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (!IsPlainRelative(name))
        return std::nullopt;
    std::string joined(root);
    if (joined.back() != '/')
        joined += '/';
    joined.append(name);
    return joined;
}

}  // namespace Core
