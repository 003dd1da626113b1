// Fuzzes MessagePack body unpacking. No exception leaves the helper, and no hostile count makes
// it allocate beyond the bytes; a value it unpacks packs to bytes that unpack and pack to the
// same bytes again (compared as bytes, so NaN floats count as equal), and converting it to the
// shapes bodies are read as either works or answers nothing.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "net/MsgPackSerializeHelp.h"

namespace {

using fuzz_support::Bytes;
using fuzz_support::Check;
using Solvane::Net::MsgPackSerializeHelp;

Bytes Pack(const msgpack::object& value) {
    return MsgPackSerializeHelp::Serialize(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    auto handle = MsgPackSerializeHelp::Unpack(bytes);
    MsgPackSerializeHelp::Deserialize<std::map<std::string, std::int64_t>>(bytes);
    MsgPackSerializeHelp::Deserialize<std::vector<std::string>>(bytes);
    MsgPackSerializeHelp::Deserialize<std::map<std::string, msgpack::object>>(bytes);
    if (!handle)
        return 0;
    const Bytes packed = Pack(handle->get());
    auto again = MsgPackSerializeHelp::Unpack(packed);
    Check(again.has_value());
    Check(Pack(again->get()) == packed);
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    return {
        {0x80},                                // {}
        {0x81, 0xA1, 0x74, 0x00},              // {"t": 0}
        {0xDD, 0xFF, 0xFF, 0xFF, 0xFF},        // an array claiming 4 billion elements
        {0xDF, 0xFF, 0xFF, 0xFF, 0xFF},        // a map claiming 4 billion entries
        {0xDB, 0xFF, 0xFF, 0xFF, 0xFF},        // a string of 4 GiB
        {0xC6, 0xFF, 0xFF, 0xFF, 0xFF},        // binary of 4 GiB
        {0xC9, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},  // ext of 4 GiB
        Bytes(100000, 0x91),                   // arrays nested far too deep
        Bytes(100000, 0x81),                   // maps nested far too deep
        {0xCB, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0},  // NaN
        {0xC1},                                // never used
        {0x92, 0x01},                          // short array
    };
}
