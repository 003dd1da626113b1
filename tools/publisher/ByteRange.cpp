/*
 * Turns a Range header and a file size into the first byte and the length to serve, and words the
 * matching Content-Range value. Positions are parsed as unsigned 64-bit numbers and checked
 * against the size before any subtraction, so a Partial answer lies inside the file and holds at
 * least one byte.
 */
#include "tools/publisher/ByteRange.h"

#include <charconv>
#include <optional>

namespace Solvane::Tools {

namespace {

// Decimal digits only, no sign, no spaces; none when empty or beyond 64 bits.
std::optional<std::uint64_t> Decimal(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

ByteRange ByteRange::For(std::string_view header, std::uint64_t size) {
    const ByteRange whole{Kind::Whole, 0, size};
    const ByteRange refused{Kind::Unsatisfiable, 0, 0};
    if (header.empty())
        return whole;
    constexpr std::string_view unit = "bytes=";
    if (!header.starts_with(unit))
        return refused;
    std::string_view spec = header.substr(unit.size());
    // Checked before the dash, so a list such as "bytes=0-1,5-6" is served whole and not refused
    // as a bad number.
    if (spec.find(',') != std::string_view::npos)
        return whole;
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos)
        return refused;
    const std::string_view firstText = spec.substr(0, dash);
    const std::string_view lastText = spec.substr(dash + 1);

    if (firstText.empty()) {  // the last SUFFIX bytes
        auto suffix = Decimal(lastText);
        if (!suffix || *suffix == 0 || size == 0)
            return refused;
        // For size 10, "bytes=-3" gives first 7 and length 3; "bytes=-50" is cut to the whole 10
        // bytes.
        const std::uint64_t length = *suffix < size ? *suffix : size;
        return {Kind::Partial, size - length, length};
    }
    auto first = Decimal(firstText);
    if (!first || *first >= size)
        return refused;
    // size is above first here, so size - 1 cannot wrap. For size 10, "bytes=2-100" ends at byte 9
    // and has length 8.
    std::uint64_t last = size - 1;
    if (!lastText.empty()) {
        auto asked = Decimal(lastText);
        if (!asked || *asked < *first)
            return refused;
        if (*asked < last)
            last = *asked;
    }
    return {Kind::Partial, *first, last - *first + 1};
}

std::string ByteRange::ContentRange(std::uint64_t size) const {
    const std::string total = "/" + std::to_string(size);
    if (kind == Kind::Unsatisfiable)
        return "bytes *" + total;
    return "bytes " + std::to_string(first) + "-" + std::to_string(first + length - 1) + total;
}

}  // namespace Solvane::Tools
