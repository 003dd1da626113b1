#pragma once
// The per-command stamp table of one connection: a packet whose stamp is lower than the
// highest one accepted for its command is stale and is dropped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace Solvane::Net {

class StampFilter {
public:
    // Stamp 0 is always accepted and never recorded. Otherwise the packet is accepted when
    // the command has no record or stamp >= the record, and the stamp is then recorded.
    bool Accept(std::int32_t cmd, std::int32_t stamp);

    // Forgets every record (the connection's Clear).
    void Clear() { msgList_.clear(); }

    std::optional<std::int32_t> Recorded(std::int32_t cmd) const;
    std::size_t Size() const { return msgList_.size(); }

private:
    std::unordered_map<std::int32_t, std::int32_t> msgList_;
};

}  // namespace Solvane::Net
