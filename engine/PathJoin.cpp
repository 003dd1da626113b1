/*
 * Checks a relative name purely as text, without asking the file system, and appends it to a root.
 * JoinUnderRoot refuses whatever IsPlainRelativePath refuses.
 */
#include "engine/PathJoin.h"

namespace engine {

bool IsPlainRelativePath(std::string_view name) {
    if (name.empty() || name.front() == '/')
        return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;  // drive form
    for (std::string_view rest = name;;) {
        auto slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        rest = rest.substr(slash + 1);  // a trailing "/" leaves an empty, refused segment
    }
}

std::optional<std::string> JoinUnderRoot(std::string_view root, std::string_view relative) {
    if (root.empty() || root.find('\0') != std::string_view::npos || !IsPlainRelativePath(relative))
        return std::nullopt;
    std::string joined(root);
    // Trailing slashes are cut down first, so "data//" and "a" give "data/a". A root of "/" keeps
    // its single slash and gives "/a", not "//a".
    while (joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    if (joined.back() != '/')
        joined += '/';
    joined += relative;
    return joined;
}

}  // namespace engine
