#pragma once
// Concatenation through one text builder per call: each item is appended in order by
// its text form (Core::ToText); absent items (null pointers, empty optionals) add nothing.

#include "host/core/ToText.h"

#include <span>
#include <string>

class StringUtil {
public:
    static std::string Append(std::span<const std::string> texts) {
        std::string out;
        for (const auto& text : texts)
            out += text;
        return out;
    }

    template <class... Items>
    static std::string Append(const Items&... items) {
        std::string out;
        (out.append(Core::ToText(items)), ...);
        return out;
    }
};
