#pragma once
// The one way names from outside (data files, scripts, servers) become paths: a relative name
// joined under a root folder. Refused (none): an empty root, empty names, absolute paths, drive
// forms ("C:"), backslashes, NUL bytes and ".." segments. "." and empty segments are dropped.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::optional<std::string> JoinUnderRoot(std::string_view root, std::string_view relative);

}  // namespace engine
