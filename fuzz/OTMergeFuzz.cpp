// Fuzzes the OT file merge and the argument markers with any bytes.
//
// Every key found must be a non-empty run of word characters (so valid UTF-8 without "="),
// every value must be free of tabs and line breaks other than those made from backslash-n,
// and replacing markers with no arguments must give the text back unchanged.

#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "ui/OTText.h"

namespace {

using fuzz_support::Check;

bool IsKey(std::string_view key) {
    if (key.empty())
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(key.data());
    const auto length = static_cast<std::int32_t>(key.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (!Core::Manager::OTText::IsWordCharacter(c))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::Text(data, size);
    std::size_t total = 0;
    Core::Manager::OTText::Merge(text, [&](std::string key, std::string value) {
        Check(IsKey(key));
        Check(value.find_first_of("\t\r") == std::string::npos);
        total += key.size() + value.size();
        const std::vector<std::string> args = {key, value};
        std::string replaced = Core::Manager::OTText::ReplaceMarkers(value, args);
        Check(replaced.size() <= value.size() * (key.size() + value.size() + 1) + 1);
        Check(Core::Manager::OTText::ReplaceMarkers(value, {}) == value);
    });
    Check(total <= size);
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    std::vector<std::string> texts = {
        "",
        "=",
        "//",
        "a=//",
        "a=b=c==d",
        "key =v\nk= #1#2#0#",
        "\xff=\xfe\xc3=",
        "\xe5\x90=1\xc0\xaf=2",
        std::string(1 << 20, 'x'),
        "k=" + std::string(1 << 20, '\\'),
        std::string(1 << 19, '/') + "\n" + std::string(1 << 19, '='),
    };
    std::vector<std::vector<std::uint8_t>> inputs;
    for (const std::string& text : texts)
        inputs.push_back(fuzz_support::ToBytes(text));
    return inputs;
}
