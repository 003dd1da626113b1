#pragma once
// The publisher host's answer to the deliver check: a JSON object whose member "s" holds the
// build's deliver state.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Core {

struct DeliverReply {
    // The state "s" of a reply: a JSON integer or a text of decimal digits within int32; none
    // for anything else (not JSON, not an object, no "s", another type, out of range).
    static std::optional<std::int32_t> State(std::string_view reply);
};

}  // namespace Core
