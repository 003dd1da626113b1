/*
 * Parses a manifest image from front to back in a single pass, with a bounds-checked cursor doing
 * the decoding. Read takes the states, then the path pairs, then the dependency lists, the order
 * BundleMainfest::ToBytes writes. The first cursor call that fails records a reason and returns
 * false, upon which Read copies the reason out and returns nullopt, so a partly filled result
 * never reaches the caller.
 */
#include "legacy/BundleMainfestReader.h"

namespace BundleManager {

namespace {

// Views the bytes without owning them, so they must outlive it. at_ never passes the end, because
// each advance follows a length check; remaining() relies on that, as its unsigned subtraction
// would otherwise wrap.
class Cursor {
public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - at_; }
    std::size_t at() const { return at_; }

    // On failure at_ stays at the number's first byte, which is the offset the error reports.
    bool U32(std::uint32_t& out) {
        if (remaining() < 4)
            return Fail("the file ends inside a number");
        out = 0;
        for (int i = 0; i < 4; ++i)
            out |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
        at_ += 4;
        return true;
    }
    bool I32(std::int32_t& out) {
        std::uint32_t u = 0;
        if (!U32(u))
            return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    bool I64(std::int64_t& out) {
        std::uint32_t low = 0, high = 0;
        // The low half comes first in the file, and || guarantees that order of reading. If only
        // the high half is missing, the low four bytes are already consumed and the error offset
        // points just past them.
        if (!U32(low) || !U32(high))
            return false;
        out = static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
        return true;
    }
    // A count of entries each taking at least minBytes.
    bool CountOf(std::size_t minBytes, std::size_t& out) {
        std::int32_t count = 0;
        if (!I32(count))
            return false;
        if (count < 0)
            return Fail("a negative count");
        // Dividing avoids the overflow that count * minBytes could meet. With 70 bytes left after
        // the count and minBytes 32, the limit is 2. minBytes must not be zero.
        if (static_cast<std::size_t>(count) > remaining() / minBytes)
            return Fail("a count beyond the bytes present");
        out = static_cast<std::size_t>(count);
        return true;
    }
    bool Text(std::string& out) {
        std::size_t units = 0;
        if (!CountOf(1, units))  // every UTF-16 unit takes at least one UTF-8 byte
            return false;
        out.clear();
        std::size_t have = 0;
        while (have < units) {
            if (remaining() == 0)
                return Fail("the file ends inside a text");
            // The lead byte's high bits give the sequence length, and the mask keeps its payload
            // bits. A stray continuation byte such as 0x80 matches no branch and is refused.
            const std::uint8_t lead = bytes_[at_];
            std::size_t length = 0;
            std::uint32_t code = 0;
            if (lead < 0x80) {
                length = 1;
                code = lead;
            } else if ((lead & 0xE0) == 0xC0) {
                length = 2;
                code = lead & 0x1F;
            } else if ((lead & 0xF0) == 0xE0) {
                length = 3;
                code = lead & 0x0F;
            } else if ((lead & 0xF8) == 0xF0) {
                length = 4;
                code = lead & 0x07;
            } else {
                return Fail("a text is not UTF-8");
            }
            if (remaining() < length)
                return Fail("the file ends inside a character");
            for (std::size_t i = 1; i < length; ++i) {
                const std::uint8_t next = bytes_[at_ + i];
                if ((next & 0xC0) != 0x80)
                    return Fail("a text is not UTF-8");
                code = (code << 6) | (next & 0x3F);
            }
            // Smallest code point each length may carry, indexed by length, which refuses overlong
            // forms: C0 80 decodes to 0 in two bytes, below 0x80.
            static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
            if (code < kMin[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return Fail("a text is not UTF-8");
            // Code points above 0xFFFF need a surrogate pair in UTF-16, so F0 9F 98 80 (U+1F600)
            // counts as two units.
            const std::size_t take = code > 0xFFFF ? 2 : 1;
            // A count of 1 followed by U+1F600 fails here; accepting it would leave the text one
            // unit longer than its count.
            if (have + take > units)
                return Fail("a character crosses the end of its text's count");
            out.append(reinterpret_cast<const char*>(bytes_.data() + at_), length);
            at_ += length;
            have += take;
        }
        return true;
    }
    // Returns false so that a caller can fail in one statement. It does not stop the cursor; the
    // caller must quit reading.
    bool Fail(const std::string& why) {
        error_ = why + " at byte " + std::to_string(at_);
        return false;
    }
    const std::string& error() const { return error_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace

std::optional<BundleMainfestContent> BundleMainfestReader::Read(std::span<const std::uint8_t> bytes,
                                                                std::string& error) {
    Cursor in(bytes);
    BundleMainfestContent content;
    auto fail = [&]() -> std::optional<BundleMainfestContent> {
        error = in.error();
        return std::nullopt;
    };
    std::size_t count = 0;
    // A state record takes at least its text count and 28 bytes.
    if (!in.CountOf(32, count))
        return fail();
    // CountOf has already held the count to what the remaining bytes could contain, so a forged
    // count cannot force a huge reservation.
    content.states.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        BundleState state;
        std::uint32_t crc = 0, compressCrc = 0;
        std::int32_t loadState = 0, storePos = 0;
        if (!in.Text(state.bundleID) || !in.U32(crc) || !in.U32(compressCrc) ||
            !in.I32(state.version) || !in.I64(state.size) || !in.I32(loadState) ||
            !in.I32(storePos))
            return fail();
        // Checked before the casts below, so that only declared enumerators come out. The other
        // numbers are taken as they are, including a version or size of -1.
        if (loadState < 0 || loadState > 3 || storePos < 0 || storePos > 2) {
            in.Fail("a load state or store place out of range");
            return fail();
        }
        state.crc = crc;
        state.compressCrc = compressCrc;
        state.loadState = static_cast<BundleLoadState>(loadState);
        state.storePos = static_cast<BundleStorePos>(storePos);
        content.states.push_back(std::move(state));
    }
    // Eight bytes is the smallest pair: two int32 text counts, both zero.
    if (!in.CountOf(8, count))
        return fail();
    content.pathToBundle.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string path, bundle;
        if (!in.Text(path) || !in.Text(bundle))
            return fail();
        // Pairs stay in file order and a repeated path is kept, since nothing here looks up
        // earlier entries.
        content.pathToBundle.emplace_back(std::move(path), std::move(bundle));
    }
    // Again eight at least: the bundle's text count and the count of its list, which may be empty.
    if (!in.CountOf(8, count))
        return fail();
    content.bundleDepend.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string bundle;
        std::size_t needs = 0;
        if (!in.Text(bundle) || !in.CountOf(4, needs))
            return fail();
        std::vector<std::string> names;
        names.reserve(needs);
        for (std::size_t j = 0; j < needs; ++j) {
            std::string name;
            if (!in.Text(name))
                return fail();
            names.push_back(std::move(name));
        }
        content.bundleDepend.emplace_back(std::move(bundle), std::move(names));
    }
    // The tables must use up the input exactly; one extra byte rejects the whole file.
    if (in.remaining() != 0) {
        in.Fail("bytes after the last entry");
        return fail();
    }
    return content;
}

}  // namespace BundleManager
