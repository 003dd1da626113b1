#include "engine/PathJoin.h"

namespace engine {

std::optional<std::string> JoinUnderRoot(std::string_view root, std::string_view relative) {
    if (root.empty() || relative.empty() || relative.front() == '/')
        return std::nullopt;
    if (relative.find('\\') != std::string_view::npos)
        return std::nullopt;
    if (relative.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (relative.size() >= 2 && relative[1] == ':')
        return std::nullopt;  // drive form

    std::string joined(root);
    while (joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    bool any = false;
    while (!relative.empty()) {
        auto slash = relative.find('/');
        std::string_view segment = relative.substr(0, slash);
        relative =
            slash == std::string_view::npos ? std::string_view{} : relative.substr(slash + 1);
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..")
            return std::nullopt;
        if (joined.back() != '/')
            joined += '/';
        joined += segment;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return joined;
}

}  // namespace engine
