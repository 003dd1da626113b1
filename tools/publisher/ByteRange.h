#pragma once
// The answer to an HTTP Range header for a file of a known size: one range of the form
// "bytes=FIRST-", "bytes=FIRST-LAST" or "bytes=-SUFFIX". Without a header, and for a header
// that asks for several ranges (which HTTP lets a server ignore), the whole file is served.
// A range that starts at or after the end, a zero suffix, any range of an empty file and a
// header that is not a well-formed range cannot be satisfied (416), the same answer the
// HTTP library gives to headers it cannot parse before a handler sees them.

#include <cstdint>
#include <string>
#include <string_view>

namespace Solvane::Tools {

struct ByteRange {
    enum class Kind { Whole, Partial, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;   // the first byte served
    std::uint64_t length = 0;  // bytes served from first (the whole size for Whole)

    // Chooses the answer for the header (empty: no header) and the file's size.
    static ByteRange For(std::string_view header, std::uint64_t size);

    // The Content-Range value: "bytes FIRST-LAST/SIZE" for Partial, "bytes */SIZE" for
    // Unsatisfiable.
    std::string ContentRange(std::uint64_t size) const;
};

}  // namespace Solvane::Tools
