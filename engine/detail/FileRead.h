#pragma once
// Internal: reads a whole file after checking that it is a regular file no larger than a cap.

#include <cstddef>
#include <optional>
#include <string>

#include "engine/Bytes.h"

namespace engine::detail {

// None with the reason ("no such file", "larger than N bytes", the read error).
std::optional<Bytes> ReadWholeFile(const std::string& path, std::size_t cap, std::string& error);

}  // namespace engine::detail
