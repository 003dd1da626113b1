#pragma once
// The one way to join a name that comes from outside (a download, an archive, a server
// reply, a script, another player) under a root folder before anything is read or
// written. The name must be relative and plain: segments separated by "/", none of them
// empty, "." or "..", no backslash, no drive form ("C:"), no NUL and not absolute. The
// root must not be empty, so a refused or missing root never turns into the file-system
// root.

#include <optional>
#include <string>
#include <string_view>

namespace Core {

class PathJoin {
public:
    // root + "/" + name (one separator), or none when the name or the root is refused.
    static std::optional<std::string> UnderRoot(std::string_view root, std::string_view name);
    // Whether the name may be joined under a root.
    static bool IsPlainRelative(std::string_view name);
};

}  // namespace Core
