// Fuzzes the native SDK's message reader: any text gives an event and data without a crash;
// the event is the text before the first "::" (the whole text when there is none).

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/SdkMessage.h"

namespace {

using fuzz_support::Bytes;
using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz_support::Text(data, size);
    const auto message = Core::Platform::SdkMessage::Parse(text);
    Check(message.event == text.substr(0, text.find("::")));
    Check(message.event.size() + message.data.size() <= text.size());
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    using fuzz_support::ToBytes;
    return {
        ToBytes("loginSuccess::{\"uid\":\"42\"}"),
        ToBytes("payResult::ok::extra"),
        ToBytes("::"),
        ToBytes(":::"),
        ToBytes("::::"),
        ToBytes("event"),
        ToBytes("event::"),
        ToBytes(":"),
        ToBytes(""),
        ToBytes(std::string("a\0::b\0", 6)),
    };
}
