/*
 * Reads font metrics from JSON into a FontDescription that starts with the built-in values, and
 * gives up at the first member that breaks a rule, leaving the reason in error.
 */
#include "toolkit/text/FontDescriptionJson.h"

#include <cmath>

#include "engine/detail/AssetJson.h"
#include "toolkit/text/TextPrinter.h"

namespace toolkit {

namespace {

// The one code point of a key; none for an empty key, more than one character or bad UTF-8.
std::optional<char32_t> SingleCharacter(const std::string& key) {
    if (key.empty())
        return std::nullopt;
    std::size_t length = 1;
    const char32_t c = DecodeUtf8(key, 0, length);
    // DecodeUtf8 reports bad bytes as U+FFFD, so a key that really is that character is told apart
    // by its three bytes. The key "ab" decodes with length 1 but has size 2, so it is refused.
    if (length != key.size() || (c == 0xFFFD && key != "\xEF\xBF\xBD"))
        return std::nullopt;
    return c;
}

}  // namespace

std::optional<FontDescription> ReadFontDescription(const engine::Json& d, std::string& error) {
    FontDescription font;
    if (!engine::detail::OptionalInt(d, "size", font.size, 1, 4096, error) ||
        !engine::detail::OptionalFloat(d, "defaultAdvance", font.defaultAdvance, 0, error) ||
        !engine::detail::OptionalFloat(d, "lineHeight", font.lineHeight, 0, error))
        return std::nullopt;
    auto it = d.find("advances");
    if (it == d.end())
        return font;
    if (!it->is_object()) {
        error = "\"advances\" must be an object of characters and advances";
        return std::nullopt;
    }
    // Checked before the loop, so an oversized table is refused without filling the map.
    if (it->size() > kMaxAdvances) {
        error = "\"advances\" holds more than " + std::to_string(kMaxAdvances) + " characters";
        return std::nullopt;
    }
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
        auto c = SingleCharacter(entry.key());
        if (!c) {
            error = "\"advances\": the key \"" + entry.key() + "\" is not one character";
            return std::nullopt;
        }
        // The type test comes first, so the value is read as a double only when it is a number.
        if (!entry->is_number() || !std::isfinite(entry->get<double>()) ||
            entry->get<double>() < 0) {
            error = "\"advances\": the advance of \"" + entry.key() +
                    "\" must be a finite number not below 0";
            return std::nullopt;
        }
        font.advances[*c] = entry->get<float>();
    }
    return font;
}

}  // namespace toolkit
