#pragma once
// The host's name for the engine's join-under-root helper (engine/PathJoin.h): every name
// that comes from a download, an archive, a server reply, a script or another player passes
// it before anything is read or written.

#include <optional>
#include <string>
#include <string_view>

#include "engine/PathJoin.h"

namespace Core {

class PathJoin {
public:
    // root + "/" + name (one separator), or none when the name or the root is refused.
    static std::optional<std::string> UnderRoot(std::string_view root, std::string_view name) {
        return engine::JoinUnderRoot(root, name);
    }
    static bool IsPlainRelative(std::string_view name) { return engine::IsPlainRelativePath(name); }
};

}  // namespace Core
