#pragma once
// The path text the terrain service hands to scripts: for each point the world X in whole
// hundredths, ",0,", the world Z in whole hundredths; points joined by ",". A hundredth is
// the single-precision value times 100, rounded to the nearest integer with halves going to
// the even neighbour. Example: "1250,0,-300,1400,0,-250".

#include <cstdint>
#include <span>
#include <string>

#include <glm/vec2.hpp>

namespace Solvane::Scene {

// The value times 100 (in float), rounded half to even; clamped to the int64 range (NaN 0).
std::int64_t ToHundredths(float value);

// Appends the text of grid points (x = world Z, y = world X) to out.
void AppendWalkPathText(std::string& out, std::span<const glm::vec2> points);

}  // namespace Solvane::Scene
