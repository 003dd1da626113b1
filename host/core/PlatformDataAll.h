#pragma once
// The edition table: one record per edition key, selected by the settings component.

#include "host/core/PlatformData.h"

#include <array>
#include <cstddef>

class PlatformDataAll {
public:
    static constexpr std::size_t kRowCount = 22;

    // The 22 rows, in key order; built once, on first use.
    static const std::array<PlatformData, kRowCount>& all();

    // The row whose id is the key, or none when no row has it.
    static const PlatformData* Find(PlatformDataEnum key);
};
