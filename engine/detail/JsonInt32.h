#pragma once
// Internal: a JSON whole number as an int32 (instance ids, component indexes). A number outside
// the range is none rather than wrapped, so 4294967297 never names what 1 names.

#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine::detail {

inline std::optional<std::int32_t> JsonInt32(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        return static_cast<std::int32_t>(n);
    }
    if (!value.is_number_integer())
        return std::nullopt;
    const auto n = value.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() ||
        n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

}  // namespace engine::detail
