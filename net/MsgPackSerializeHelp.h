#pragma once
// MessagePack packing and unpacking through msgpack-cxx. The game connections pack the
// default body and the heartbeat with it; unpacking is for code that reads bodies.

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include <msgpack.hpp>

#include "host/core/Logger.h"
#include "net/Bytes.h"

namespace Solvane::Net {

class MsgPackSerializeHelp {
public:
    // Nesting deeper than this is refused when unpacking, so walking a value stays shallow.
    static constexpr std::size_t MAX_DEPTH = 512;

    // The MessagePack encoding of value: an empty map gives 0x80, {"t": 0} gives
    // 0x81 0xA1 0x74 0x00.
    template <class T>
    static Bytes Serialize(const T& value) {
        msgpack::sbuffer buffer;
        msgpack::pack(buffer, value);
        const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.data());
        return Bytes(data, data + buffer.size());
    }

    // The first value in bytes (later bytes are ignored), or nothing when the bytes do not
    // hold one. Element and length counts are capped by the bytes present, so a short
    // hostile header cannot make the unpacker allocate; the failure is logged.
    static std::optional<msgpack::object_handle> Unpack(std::span<const std::uint8_t> bytes);

    // The value unpacked as T, or nothing (logged) when it does not unpack or convert.
    template <class T>
    static std::optional<T> Deserialize(std::span<const std::uint8_t> bytes) {
        auto handle = Unpack(bytes);
        if (!handle) {
            return std::nullopt;
        }
        try {
            return handle->get().as<T>();
        } catch (const std::exception& error) {
            Logger::LogWarning(std::string("MsgPackSerializeHelp.Deserialize: ") + error.what());
            return std::nullopt;
        }
    }
};

}  // namespace Solvane::Net
