/*
 * Splits a form body into name and value pairs and decodes each half. Splitting comes before
 * decoding, so an escaped separator, %26 or %3D, stays part of the text it stands in.
 */
#include "tools/publisher/FormFields.h"

#include "engine/HexDigit.h"

namespace Solvane::Tools {

std::string DecodeFormText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && engine::HexDigit(text[i + 1]) >= 0 &&
                   engine::HexDigit(text[i + 2]) >= 0) {
            // The length test above keeps both digits inside the text: "%41" becomes A, while "%4"
            // at the end is copied as it is.
            out += static_cast<char>(engine::HexDigit(text[i + 1]) * 16 +
                                     engine::HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<FormField> ParseFormFields(std::string_view body) {
    std::vector<FormField> fields;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view piece = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (piece.empty())
            continue;
        // The first '=' divides the piece: "a=b=c" gives a and b=c, and "a" alone gets an empty
        // value.
        const std::size_t eq = piece.find('=');
        fields.emplace_back(
            DecodeFormText(piece.substr(0, eq)),
            eq == std::string_view::npos ? std::string() : DecodeFormText(piece.substr(eq + 1)));
    }
    return fields;
}

}  // namespace Solvane::Tools
