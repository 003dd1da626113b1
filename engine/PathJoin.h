#pragma once
// The one way names from outside (data files, scripts, servers, downloads, archives) become
// paths: a relative name joined under a root folder. The name must be plain: segments
// separated by "/", none of them empty, "." or "..", no backslash, no drive form ("C:"), no
// NUL, not absolute. The root must not be empty, so a refused or missing root never turns
// into the file-system root.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whether the name may be joined under a root.
bool IsPlainRelativePath(std::string_view name);

// root + "/" + name (one separator), or none when the name or the root is refused.
std::optional<std::string> JoinUnderRoot(std::string_view root, std::string_view relative);

}  // namespace engine
