/*
 * Reads the JSON version record and handles the dotted version texts. Parts is the single
 * definition of a valid version: IsValid asks only whether it succeeds, Value relies on that
 * before joining the digits, and Compare works on the numbers it returns. VersionConfig::Parse
 * reads the fields through VersionJson and refuses a record whose version fails the same test.
 */
#include "legacy/VersionConfig.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "legacy/VersionJson.h"

namespace {

// The parts as numbers; none when the text is not a dotted version.
std::optional<std::vector<std::int64_t>> Parts(std::string_view text) {
    std::vector<std::int64_t> parts;
    std::int64_t digits = 0;  // of the whole text, for the derived number
    std::int64_t derived = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // An empty part covers an empty text, a leading or trailing dot and two dots in a row.
        // Nine digits keep each part within an int32.
        if (part.empty() || part.size() > 9)
            return std::nullopt;
        std::int64_t value = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
            derived = derived * 10 + (c - '0');
            // The limits apply to all the digits together: "2.147483647" derives 2147483647 and
            // passes, while "2.147483648" is refused. The digit count also stops long runs of
            // leading zeros, which would not raise the derived number.
            if (++digits > 10 || derived > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
        }
        parts.push_back(value);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace

bool VersionText::IsValid(std::string_view text) {
    return Parts(text).has_value();
}

std::int32_t VersionText::Value(std::string_view text) {
    if (!IsValid(text))
        return 0;
    std::int64_t derived = 0;
    for (char c : text)
        if (c != '.')
            derived = derived * 10 + (c - '0');
    return static_cast<std::int32_t>(derived);
}

// Compares numerically from the left, the first difference deciding. For "1.1.0" and "1.0.10" the
// second parts give 1 against 0, so the result is 1, although the derived numbers 110 and 1010
// order the other way. "1.2" equals "1.2.0".
int VersionText::Compare(std::string_view a, std::string_view b) {
    const auto pa = Parts(a).value_or(std::vector<std::int64_t>{});
    const auto pb = Parts(b).value_or(std::vector<std::int64_t>{});
    for (std::size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        const std::int64_t x = i < pa.size() ? pa[i] : 0;
        const std::int64_t y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<VersionConfig> VersionConfig::Parse(std::string_view text, std::string& error) {
    using VersionJson::Text;
    nlohmann::json doc;
    if (!VersionJson::Document(text, kMaxDocumentBytes, doc, error))
        return std::nullopt;
    VersionConfig config;
    if (!Text(doc, "version", config.version, error) ||
        !Text(doc, "language", config.language, error) || !Text(doc, "os", config.os, error))
        return std::nullopt;
    if (!VersionText::IsValid(config.version)) {
        error = "\"version\" is not a dotted version: " + VersionJson::Quoted(config.version);
        return std::nullopt;
    }
    // A missing or null "other" leaves the list empty; one malformed entry refuses the whole
    // record.
    if (auto other = doc.find("other"); other != doc.end() && !other->is_null()) {
        if (!other->is_array()) {
            error = "\"other\" is not an array";
            return std::nullopt;
        }
        for (const auto& entry : *other) {
            OtherData data;
            if (!entry.is_object()) {
                error = "an \"other\" entry is not an object";
                return std::nullopt;
            }
            if (!Text(entry, "key", data.key, error) || !Text(entry, "value", data.value, error))
                return std::nullopt;
            config.other.push_back(std::move(data));
        }
    }
    return config;
}
