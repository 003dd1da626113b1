#pragma once
// What the receive framer hands its packets to: the owning connection's data-event queue.

#include <cstdint>
#include <optional>

#include "net/Bytes.h"

namespace Solvane::Net {

class IPacketSink {
public:
    virtual ~IPacketSink() = default;
    // One accepted packet, in stream order. The body is unscrambled and inflated; it is
    // absent when the frame carried none (length field 9).
    virtual void EnqueueEvent(std::int32_t cmd, std::int32_t stamp, std::optional<Bytes> body) = 0;
};

}  // namespace Solvane::Net
