#include "delivery/AppUrlTable.h"

#include "delivery/DeliveryText.h"

namespace Core {

std::optional<std::string> AppUrlTable::Find(std::string_view table, std::int32_t subChannelId) {
    const std::string id = std::to_string(subChannelId);
    for (std::string_view line : DeliveryText::SplitFields(table, '\n')) {
        std::size_t gap = line.find('=');
        // The whole id, so that 1 does not take the line of 12.
        if (gap != std::string_view::npos && line.substr(0, gap) == id)
            return std::string(line.substr(gap + 1));
    }
    return std::nullopt;
}

}  // namespace Core
