// Fuzzes the deliver reply reader. No exception leaves it, whatever the text; a reply it reads
// gives the same state once its JSON is written out again and read back (so nothing but the
// JSON value decides the state).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "delivery/DeliverReply.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz_support::Bytes;
using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = fuzz_support::Text(data, size);
    const auto state = Core::DeliverReply::State(text);
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Check(!state);
        return 0;
    }
    const auto again = Core::DeliverReply::State(json.dump());
    Check(again == state);
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    using fuzz_support::ToBytes;
    return {
        ToBytes(R"({"s":1})"),
        ToBytes(R"({"s":"0"})"),
        ToBytes(R"({"s":2147483648})"),
        ToBytes(R"({"s":-2147483649})"),
        ToBytes(R"({"s":18446744073709551615})"),
        ToBytes(R"({"s":1.0})"),
        ToBytes(R"({"s":" 1"})"),
        ToBytes(R"({"s":null})"),
        ToBytes(R"({"s":1,"s":0})"),
        ToBytes(R"([{"s":1}])"),
        ToBytes(R"({"t":1})"),
        ToBytes("1"),
        ToBytes(""),
        ToBytes(std::string(100000, '[')),
        ToBytes("{\"s\":1}\xff"),
    };
}
