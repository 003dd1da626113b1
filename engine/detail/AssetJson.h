#pragma once
// Internal: reading the JSON descriptions of described asset kinds. Members are optional;
// one of the wrong form is an error naming the member.

#include <optional>
#include <string>
#include <string_view>

#include "engine/FieldCodec.h"

namespace engine::detail {

// One JSON object, no larger than the object-tree cap.
std::optional<Json> ParseDescription(std::string_view bytes, std::string& error);

bool OptionalText(const Json& description, const char* key, std::string& out, std::string& error);
bool OptionalBool(const Json& description, const char* key, bool& out, std::string& error);
bool OptionalInt(const Json& description, const char* key, int& out, int min, int max,
                 std::string& error);
// A finite number not below min.
bool OptionalFloat(const Json& description, const char* key, float& out, float min,
                   std::string& error);

}  // namespace engine::detail
