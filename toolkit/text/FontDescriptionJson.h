#pragma once
// Reading a font's metrics from its JSON description (the "font" asset kind's payload, which
// the bundle packer checks with the same reader):
//
//   {"size": 16, "defaultAdvance": 8, "lineHeight": 16, "advances": {"W": 12, "i": 4}}
//
// Every member is optional and defaults to the built-in description. size is 1 to 4096;
// advances and the line height are finite and not negative; each key of "advances" is exactly
// one UTF-8 character, with at most kMaxAdvances keys.

#include <optional>
#include <string>

#include "engine/FieldCodec.h"
#include "toolkit/text/FontDescription.h"

namespace toolkit {

inline constexpr std::size_t kMaxAdvances = 65536;

// The description, or none with the reason in error.
std::optional<FontDescription> ReadFontDescription(const engine::Json& description,
                                                   std::string& error);

}  // namespace toolkit
