// Fuzzes the texts scripts hand to the utilities: the date parser and formatter, Base64
// decoding and the parse helpers with defaults.
//
// Input layout: the format up to the first newline, then the text to the end. The text is
// parsed with the format (and a parsed date formatted again and re-parsed), decoded as
// Base64 (a decoded value must survive encoding and decoding again), and given to every
// parse helper (an integer that parsed must print and parse back to itself).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Base64.h"
#include "host/core/DateFormat.h"
#include "host/core/SafeParse.h"

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

enum class Probe : std::int8_t { Low = -1, High = 1 };

void Dates(std::string_view format, std::string_view text) {
    auto date = Core::DateFormat::ParseExact(text, format);
    if (!date)
        return;
    Check(Core::DateFormat::IsValid(*date));
    std::string written = Core::DateFormat::Format(*date, format);  // a parsed format is usable
    auto again = Core::DateFormat::ParseExact(written, format);
    if (again)
        Check(Core::DateFormat::IsValid(*again));
    auto millis = Core::DateFormat::ToMillis(*date);
    auto back = Core::DateFormat::FromMillis(millis);
    Check(back && *back == *date);
}

void Base64(std::string_view text) {
    auto decoded = Core::Base64::Decode(text);
    if (!decoded)
        return;
    auto again = Core::Base64::Decode(Core::Base64::Encode(*decoded));
    Check(again && *again == *decoded);
}

void Parses(std::string_view text) {
    using CommonComponent::SafeParse;
    std::int32_t i = 0;
    if (SafeParse::ParseToInt(text, 7, i)) {
        std::int32_t back = 0;
        Check(SafeParse::ParseToInt(std::to_string(i), 0, back) && back == i);
    } else {
        Check(i == 7);
    }
    std::int64_t l = 0;
    if (SafeParse::ParseToInt64(text, 7, l)) {
        std::int64_t back = 0;
        Check(SafeParse::ParseToInt64(std::to_string(l), 0, back) && back == l);
    }
    std::uint32_t u = 0;
    SafeParse::ParseToUint(text, 7, u);
    std::uint64_t ul = 0;
    SafeParse::ParseToUint64(text, 7, ul);
    float f = 0;
    if (!SafeParse::ParseToFloat(text, 0.5f, f))
        Check(f == 0.5f);
    bool b = false;
    SafeParse::ParseToBool(text, true, b);
    Probe p = Probe::Low;
    SafeParse::ParseToEnum(text, true, Probe::High, p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), data ? size : 0);
    std::size_t newline = all.find('\n');
    std::string_view format = newline == std::string_view::npos ? all : all.substr(0, newline);
    std::string_view text =
        newline == std::string_view::npos ? std::string_view() : all.substr(newline + 1);
    Dates(format, text);
    Base64(all);
    Base64(text);
    Parses(all);
    Parses(text);
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    std::vector<std::string> texts = {
        "",
        "\n",
        "yyyy-MM-dd\n9999-12-31",
        "yyyy-MM-dd\n0000-01-01",
        "yyyy-MM-dd HH:mm:ss.fffffff\n2026-02-29 24:60:60.9999999",
        "ffffffffffffffff\n1234567890123456",
        "'unterminated\nx",
        "\\\n",
        "%\n",
        "ddd dddd MMM MMMM tt\nWed Wednesday Mar March PM",
        "hh h H tt t\n12 1 23 AM P",
        "yy\n99",
        "zzz gg KK FF\n0",
        "====",
        "QQ==",
        "QR==",
        "A===",
        "-9223372036854775809",
        "18446744073709551616",
        "1e309",
        "  +1.5e-45  ",
        "TRUE",
        std::string(4096, '9'),
        std::string(1000, 'y') + "\n" + std::string(1000, '1'),
    };
    std::vector<std::vector<std::uint8_t>> inputs;
    for (const auto& t : texts)
        inputs.emplace_back(t.begin(), t.end());
    return inputs;
}
