#pragma once
// The byte array of the networking code: frames, bodies and MessagePack output.

#include <cstdint>
#include <vector>

namespace Solvane::Net {

using Bytes = std::vector<std::uint8_t>;

}  // namespace Solvane::Net
