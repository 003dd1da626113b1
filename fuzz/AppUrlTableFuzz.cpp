// Fuzzes the app download table lookup. Input: the sub-channel id as the first line (decimal
// text; anything else uses its length), then the table. A found address is the rest of a line
// "<id>=" of the table, holds no line break, and comes from the first such line; no address is
// found when no line starts with "<id>=".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/AppUrlTable.h"
#include "delivery/DeliveryText.h"
#include "fuzz/FuzzSupport.h"

namespace {

using fuzz_support::Bytes;
using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzz_support::Text(data, size);
    const auto firstBreak = input.find('\n');
    const auto idText = input.substr(0, firstBreak);
    const auto table =
        firstBreak == std::string_view::npos ? std::string_view() : input.substr(firstBreak + 1);
    const std::int32_t id = Core::DeliveryText::ParseDecimal<std::int32_t>(idText).value_or(
        static_cast<std::int32_t>(idText.size()));

    const auto address = Core::AppUrlTable::Find(table, id);
    const std::string prefix = std::to_string(id) + "=";
    // The first line that starts with the prefix, found without splitting the table.
    std::size_t lineStart = 0;
    std::optional<std::string_view> expected;
    while (lineStart <= table.size()) {
        auto lineEnd = table.find('\n', lineStart);
        auto line =
            table.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos
                                                                      : lineEnd - lineStart);
        if (line.starts_with(prefix)) {
            expected = line.substr(prefix.size());
            break;
        }
        if (lineEnd == std::string_view::npos)
            break;
        lineStart = lineEnd + 1;
    }
    Check(address.has_value() == expected.has_value());
    if (address)
        Check(*address == *expected && address->find('\n') == std::string::npos);
    return 0;
}

std::vector<Bytes> FuzzHostileInputs() {
    using fuzz_support::ToBytes;
    return {
        ToBytes("12\n1=http://one/\n12=http://twelve/app.apk\n12=http://late/"),
        ToBytes("1\n12=x\n1=y"),
        ToBytes("1\n12=x"),
        ToBytes("-1\n-1=neg"),
        ToBytes("5\n5"),
        ToBytes("5\n5=a=b"),
        ToBytes("5\n\n\n5="),
        ToBytes("0\n=x\n0=y"),
        ToBytes("2147483647\n2147483647=max"),
        ToBytes("5\r\n5=crlf\r"),
    };
}
