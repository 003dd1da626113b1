#pragma once
// Map files from a PNG picture (docs/map-formats.md, "Pictures"): one pixel a cell, picture
// row i is grid row i, picture column j grid col j. Black is an empty slot, white walkable
// area 0, grey (v, v, v) walkable area v, (255, 0, b) a walkable cell of obstacle b; any
// other colour is refused with its pixel. Alpha is ignored. Side and offset come from the
// command line (in hundredths here).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "tools/pack/MapCommand.h"

namespace Solvane::Pack {

// True when the bytes begin with the PNG signature.
bool LooksLikePng(std::span<const std::uint8_t> bytes);

// Nothing on a faulty picture, with the reason in `error`.
std::optional<MapText> ParseMapPicture(std::span<const std::uint8_t> png, std::int32_t side100,
                                       std::int32_t offsetX100, std::int32_t offsetY100,
                                       std::string& error);

}  // namespace Solvane::Pack
