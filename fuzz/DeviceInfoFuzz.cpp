// Fuzz target for the device-information JSON the Android activity answers: any text must
// read as a device description or none, never crash, and its log form must never show the
// device id or the network address in the clear.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/DeviceInfo.h"

namespace {

// A masked value: empty, or "***" with at most the last four characters.
bool Masked(const std::string& value) {
    return value.empty() || (value.rfind("***", 0) == 0 && value.size() <= 7);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto info = Core::DeviceInfo::Parse(text);
    std::string forLog = Core::DeviceInfo::ForLog(text);
    if (!info)
        return 0;
    auto logged = Core::DeviceInfo::Parse(forLog);
    if (!logged || !Masked(logged->udid) || !Masked(logged->mac_addr))
        std::abort();
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    std::vector<std::string> texts = {
        "",
        "{",
        "[]",
        "null",
        R"({"group_id":99999999999})",
        R"({"group_id":-2147483649,"udid":"0123456789abcdef"})",
        R"({"group_id":"12x","udid":12345678901234567890})",
        R"({"group_id":1.5,"mac_addr":{"a":[1,2,3]}})",
        R"({"udid":"\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007"})",
        R"({"udid":"ab\udfff"})",
        R"({"udid":"aaaa","udid":"0123456789abcdef"})",
        R"({"device_model":")" + std::string(100000, 'x') + R"("})",
        std::string(10000, '[') + std::string(10000, ']'),
        R"({"os_name":"android","os_ver":4.3,"group_id":"2","udid":"é€😀é€😀é€😀"})",
    };
    std::vector<std::vector<std::uint8_t>> inputs;
    for (const auto& t : texts)
        inputs.emplace_back(t.begin(), t.end());
    return inputs;
}
