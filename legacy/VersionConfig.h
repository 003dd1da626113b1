#pragma once
// The older stack's JSON version record ("version", "language", "os", "other") and the dotted
// version texts both of its records carry. Versions compare part by part as numbers, so 1.1.0
// is newer than 1.0.10; the derived number (the digits with every "." removed) is still
// written to the cache file as "versionValue".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A dotted version: one or more parts of 1 to 9 decimal digits, whose derived number fits an
// int32. Anything else is refused.
class VersionText {
public:
    static bool IsValid(std::string_view text);
    // The digits with every "." removed, as a number; 0 for a text that is not valid.
    static std::int32_t Value(std::string_view text);
    // Negative, zero or positive as a is older than, equal to or newer than b; missing trailing
    // parts count as 0. Both must be valid.
    static int Compare(std::string_view a, std::string_view b);
};

struct OtherData {
    std::string key;
    std::string value;
};

struct VersionConfig {
    std::string version;
    std::string language;
    std::string os;
    std::vector<OtherData> other;

    std::int32_t versionValue() const { return VersionText::Value(version); }

    static constexpr std::size_t kMaxDocumentBytes = 1u << 20;
    // None with the reason for a document that is not such a record or whose version is bad.
    static std::optional<VersionConfig> Parse(std::string_view text, std::string& error);
};
