#pragma once
// The two text rules of the text table, free of any table: merging the text of an OT file
// into key-value entries, and replacing the argument markers of a stored text.
//
// OT files: "//" starts a comment to the end of its line; the comment and the white space
// around it cut the text into pieces. In each piece a key is a run of word characters
// (letters of any script, decimal digits, "_") directly followed by "="; its value runs to
// the next key of the piece, with tabs and line breaks removed and backslash-n turned into a
// line feed. One pass over the code points, no backtracking, so any input is linear.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Core::Manager {

class OTText {
public:
    using EntrySink = std::function<void(std::string key, std::string value)>;

    // Hands every key with its value to sink, in text order (a later key wins when the sink
    // stores them). Malformed UTF-8 is never a word character and passes into values as is.
    static void Merge(std::string_view text, const EntrySink& sink);

    // Every "#d" with d a digit from 1 to the number of arguments becomes argument d; "#0"
    // and digits beyond the arguments stay as written; replacements are not scanned again.
    // With no arguments the stored text comes back unchanged.
    static std::string ReplaceMarkers(std::string_view stored, std::span<const std::string> args);

    // Whether the code point counts as a word character of a key.
    static bool IsWordCharacter(int codePoint);

    OTText() = delete;
};

}  // namespace Core::Manager
