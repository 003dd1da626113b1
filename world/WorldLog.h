#pragma once
// Where the world services write their failure lines: the host logger's error channel,
// with the text as it stands (names from map data may hold braces).

#include <string_view>

namespace Solvane::Scene {

void WorldLogError(std::string_view text);

}  // namespace Solvane::Scene
