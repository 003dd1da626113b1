#pragma once
// Field splitting and decimal parsing for the delivery text formats. Splitting keeps
// empty fields ("a;;b;" has four fields, the last one empty) and trims nothing, since the
// formats put their separators at fixed places and never escape them.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

struct DeliveryText {
    static std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
        std::vector<std::string_view> fields;
        std::size_t start = 0;
        while (true) {
            std::size_t at = text.find(separator, start);
            if (at == std::string_view::npos) {
                fields.push_back(text.substr(start));
                return fields;
            }
            fields.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }

    static std::string JoinFields(const std::vector<std::string>& items, char separator) {
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += separator;
            out += items[i];
        }
        return out;
    }

    // A whole decimal number: an optional '-' and digits, nothing else, within the type.
    template <class Int>
    static std::optional<Int> ParseDecimal(std::string_view text) {
        Int value{};
        if (text.empty())
            return std::nullopt;
        auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            return std::nullopt;
        return value;
    }
};

}  // namespace Core
