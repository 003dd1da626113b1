#include "net/MsgPackSerializeHelp.h"

namespace Solvane::Net {

std::optional<msgpack::object_handle> MsgPackSerializeHelp::Unpack(
    std::span<const std::uint8_t> bytes) {
    // Every array element takes at least one byte and every map entry two, so no honest
    // count exceeds these; without them the unpacker sizes arrays from the count alone.
    std::size_t size = bytes.size();
    msgpack::unpack_limit limit(size, size / 2, size, size, size, MAX_DEPTH);
    try {
        return msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), size, nullptr, nullptr,
                               limit);
    } catch (const std::exception& error) {
        Logger::LogWarning(std::string("MsgPackSerializeHelp.Unpack: ") + error.what());
        return std::nullopt;
    }
}

}  // namespace Solvane::Net
