#pragma once
// The app download table ("appUrlConfig.txt" on the publisher's version host): lines
// separated by '\n', each a sub-channel id, '=' and a download address.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Core {

class AppUrlTable {
public:
    // The address (the text after the first '=') of the first line whose id is exactly the
    // decimal sub-channel id; none when no line has it.
    static std::optional<std::string> Find(std::string_view table, std::int32_t subChannelId);
};

}  // namespace Core
