#pragma once
// A plain packet record for scripts or later code; nothing in the host fills or reads it.

#include <cstdint>

#include "net/Bytes.h"

namespace Solvane::Net {

struct MsgPacket {
    std::uint16_t id = 0;
    std::int32_t seq = 0;
    std::uint16_t errno_ = 0;  // "errno" is a C library macro, hence the underscore
    Bytes data;                // stands for the script layer's byte-string buffer
};

}  // namespace Solvane::Net
