/*
 * Decides whether a packet is fresh by comparing its stamp with the one recorded for its command.
 */
#include "net/StampFilter.h"

namespace Solvane::Net {

bool StampFilter::Accept(std::int32_t cmd, std::int32_t stamp) {
    if (stamp == 0) {
        return true;
    }
    // Inserts only if cmd is new. With 7 recorded, 5 is refused, 7 passes and 9 becomes the
    // record.
    auto [entry, added] = msgList_.try_emplace(cmd, stamp);
    if (added) {
        return true;
    }
    if (stamp < entry->second) {
        return false;
    }
    entry->second = stamp;
    return true;
}

std::optional<std::int32_t> StampFilter::Recorded(std::int32_t cmd) const {
    auto entry = msgList_.find(cmd);
    if (entry == msgList_.end()) {
        return std::nullopt;
    }
    return entry->second;
}

}  // namespace Solvane::Net
