/*
 * Merge cuts a text at its comments and passes each piece to ScanPiece, which finds the keys and
 * sends every key with its cleaned value to the caller's sink. ReplaceMarkers works separately, on
 * a text that has already been stored. Neither keeps state between calls, and no key or value
 * reaches across a comment, because the scan positions are local to one piece.
 */
#include "ui/OTText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace Core::Manager {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The code point at i and the index after it; a malformed sequence reads as -1 and is
// stepped over as ICU delimits it (at least one byte), so the scan always advances.
std::pair<int, std::size_t> NextCodePoint(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80)
        return {lead, i + 1};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + i);
    // Four bytes is the longest UTF-8 sequence, so the cap loses nothing and keeps the length
    // within ICU's 32-bit integer for a text of whatever size.
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(4, text.size() - i));
    std::int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(bytes, offset, length, c);
    return {c, i + static_cast<std::size_t>(offset)};
}

bool IsStripped(char c) {
    return c == '\t' || c == '\r' || c == '\n';
}

// Tabs and line breaks go, then backslash-n becomes a line feed, as two passes would do
// it (so a tab between the two characters still makes one), copying runs at a time.
std::string CleanValue(std::string_view raw) {
    std::string value;
    value.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t special = raw.find_first_of("\t\r\n\\", i);
        if (special == npos) {
            value.append(raw.substr(i));
            break;
        }
        value.append(raw.substr(i, special - i));
        i = special + 1;
        if (raw[special] != '\\')
            continue;
        // Looks past tabs and line breaks without consuming them. Backslash, tab, "n" gives one
        // line feed. If no "n" follows, the backslash is kept and the main loop goes on right
        // after it, so two backslashes and an "n" give a backslash and a line feed.
        std::size_t after = i;
        while (after < raw.size() && IsStripped(raw[after]))
            ++after;
        if (after < raw.size() && raw[after] == 'n') {
            value.push_back('\n');
            i = after + 1;
        } else {
            value.push_back('\\');
        }
    }
    return value;
}

// Keys are the word runs directly before an "="; text before the first key is ignored.
void ScanPiece(std::string_view piece, const OTText::EntrySink& sink) {
    // npos in runStart means that no word run touches the current position; npos in keyStart means
    // that no key has been found yet.
    std::size_t runStart = npos;
    std::size_t keyStart = npos;
    std::size_t keyEnd = 0;
    std::size_t valueStart = 0;
    auto emit = [&](std::size_t valueEnd) {
        sink(std::string(piece.substr(keyStart, keyEnd - keyStart)),
             CleanValue(piece.substr(valueStart, valueEnd - valueStart)));
    };
    for (std::size_t i = 0; i < piece.size();) {
        auto [c, next] = NextCodePoint(piece, i);
        if (c == '=') {
            // An "=" without a word run directly before it is plain value text: "A==1" gives A the
            // value "=1", and "A = 1" has no key at all.
            if (runStart != npos) {
                // The previous value can end only now, where the new key's run began. In "A=1 B=2"
                // the second "=" emits A with "1 ", trailing space included, and B then takes the
                // rest.
                if (keyStart != npos)
                    emit(runStart);
                keyStart = runStart;
                keyEnd = i;
                valueStart = next;
            }
            runStart = npos;
        } else if (OTText::IsWordCharacter(c)) {
            if (runStart == npos)
                runStart = i;
        } else {
            runStart = npos;
        }
        i = next;
    }
    if (keyStart != npos)
        emit(piece.size());
}

}  // namespace

bool OTText::IsWordCharacter(int codePoint) {
    if (codePoint < 0)
        return false;
    if (codePoint < 0x80)
        return (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z') ||
               (codePoint >= '0' && codePoint <= '9') || codePoint == '_';
    // Other scripts are judged by Unicode category, letters and decimal digits only, so a
    // combining mark ends a run.
    return (U_GET_GC_MASK(codePoint) & (U_GC_L_MASK | U_GC_ND_MASK)) != 0;
}

void OTText::Merge(std::string_view text, const EntrySink& sink) {
    std::size_t pos = 0;
    while (true) {
        const std::size_t comment = text.find("//", pos);
        std::size_t end = comment == npos ? text.size() : comment;
        // White space before the comment is dropped here, and the line end with any white space
        // after it below. "A=1 // x", a line feed and "B=2" give the pieces "A=1" and "B=2". Text
        // after a comment that comes before the next key belongs to no value.
        if (comment != npos)
            while (end > pos && IsWhiteSpace(text[end - 1]))
                --end;
        ScanPiece(text.substr(pos, end - pos), sink);
        if (comment == npos)
            return;
        const std::size_t lineEnd = text.find('\n', comment + 2);
        pos = lineEnd == npos ? text.size() : lineEnd;
        while (pos < text.size() && IsWhiteSpace(text[pos]))
            ++pos;
    }
}

std::string OTText::ReplaceMarkers(std::string_view stored, std::span<const std::string> args) {
    if (args.empty())
        return std::string(stored);
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '#' && i + 1 < stored.size()) {
            const char d = stored[i + 1];
            // A marker has a single digit, so "#12" with one argument gives that argument followed
            // by "2". With two arguments "#3" fails the range test and is copied character by
            // character.
            if (d >= '1' && d <= '9' && static_cast<std::size_t>(d - '0') <= args.size()) {
                out += args[static_cast<std::size_t>(d - '1')];
                ++i;
                continue;
            }
        }
        out.push_back(stored[i]);
    }
    return out;
}

}  // namespace Core::Manager
