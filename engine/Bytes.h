#pragma once
// Raw bytes as the engine hands them around (bundle files, text-asset bytes, URL bodies).

#include <cstdint>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

}  // namespace engine
