#pragma once
// Reads a bundle manifest file back (tests, tools and the fuzz target use it; the host reads
// none). Every count is checked against the bytes present before anything is allocated, and
// each text is decoded as UTF-8 until its counted number of UTF-16 units is reached.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "legacy/BundleState.h"

namespace BundleManager {

struct BundleMainfestContent {
    std::vector<BundleState> states;
    std::vector<std::pair<std::string, std::string>> pathToBundle;
    std::vector<std::pair<std::string, std::vector<std::string>>> bundleDepend;
};

class BundleMainfestReader {
public:
    // None with the reason (and its byte offset) for bytes that are not such a file, trailing
    // bytes included.
    static std::optional<BundleMainfestContent> Read(std::span<const std::uint8_t> bytes,
                                                     std::string& error);
};

}  // namespace BundleManager
