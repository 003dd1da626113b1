#pragma once
// The fields of an application/x-www-form-urlencoded body, in the order sent: pieces
// separated by '&', each a name and an optional '=' value, '+' for a space and %XX escapes
// decoded. Empty pieces are skipped; a '%' not followed by two hexadecimal digits stays as
// it is.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Solvane::Tools {

using FormField = std::pair<std::string, std::string>;

std::vector<FormField> ParseFormFields(std::string_view body);

// The form-decoding of one name or value.
std::string DecodeFormText(std::string_view text);

}  // namespace Solvane::Tools
