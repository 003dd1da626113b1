/*
 * Reads a state number out of a JSON reply and returns an empty result for input it cannot use,
 * without throwing.
 */
#include "delivery/DeliverReply.h"

#include <nlohmann/json.hpp>

#include "delivery/DeliveryText.h"

namespace Core {

std::optional<std::int32_t> DeliverReply::State(std::string_view reply) {
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value.
    auto json = nlohmann::json::parse(reply, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    auto it = json.find("s");
    if (it == json.end())
        return std::nullopt;
    if (it->is_number_integer()) {
        auto value = it->get<std::int64_t>();
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    // Text "12" gives 12, while "12a" gives none because ParseDecimal must consume the whole
    // string.
    if (it->is_string())
        return DeliveryText::ParseDecimal<std::int32_t>(it->get<std::string>());
    return std::nullopt;
}

}  // namespace Core
