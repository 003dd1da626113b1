/*
 * Converts between a bundle's bytes and its index. Read walks the header, the entries and the
 * payload area size in file order, stops at the first problem with a reason in error, and returns
 * places in the file without copying payloads. Write checks its whole input first, then lays down
 * the same fields in the same order, with the payloads last. The two must change together, since
 * the format has no field tags to resynchronise on.
 */
#include "engine/BundleFile.h"

#include <cstring>
#include <string_view>

namespace engine {
namespace {

// Reads little-endian fields from a byte range; every read checks what remains first.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::size_t position() const { return pos_; }

    // Assembles the value from the last byte down, so it does not depend on the machine's byte
    // order: bytes 01 02 00 00 give 0x201, or 513. On failure neither the position nor out
    // changes.
    bool U32(std::uint32_t& out) {
        if (remaining() < 4)
            return false;
        out = 0;
        for (int i = 3; i >= 0; --i)
            out = (out << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
        pos_ += 4;
        return true;
    }
    bool U64(std::uint64_t& out) {
        if (remaining() < 8)
            return false;
        out = 0;
        for (int i = 7; i >= 0; --i)
            out = (out << 8) | bytes_[pos_ + static_cast<std::size_t>(i)];
        pos_ += 8;
        return true;
    }
    // A uint32 length, then that many bytes; the length is checked against the cap and the
    // bytes present before the text is made.
    bool Text(std::string& out, std::size_t cap, const char* what, std::string& error) {
        std::uint32_t length = 0;
        if (!U32(length)) {
            error = std::string("truncated before the length of the ") + what;
            return false;
        }
        // The cap limits what a field may hold even when the data is long enough; the next test
        // catches a length that is allowed but runs past the end. Both must pass before assign
        // reads the bytes.
        if (length > cap) {
            error =
                std::string("the ") + what + " is longer than " + std::to_string(cap) + " bytes";
            return false;
        }
        if (length > remaining()) {
            error = std::string("the ") + what + " runs past the end of the data";
            return false;
        }
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU64(Bytes& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutText(Bytes& out, std::string_view text) {
    // The length is narrowed to 32 bits without a check, so callers must limit the text first, as
    // Write does for names, kinds and paths.
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

bool HasNul(std::string_view text) {
    // Searches the full length of the view, so a NUL in the middle is found as well as one at the
    // end.
    return text.find('\0') != std::string_view::npos;
}

// The smallest index entry: three lengths, a one-byte kind and name, offset and size.
constexpr std::size_t kMinEntryBytes = 4 + 1 + 4 + 1 + 4 + 8 + 8;

}  // namespace

bool BundleFile::IsKindName(std::string_view kind) {
    if (kind.empty() || kind.size() > kMaxKindBytes)
        return false;
    // Explicit ranges keep the answer independent of the locale; a space, dot, underscore or
    // non-ASCII byte makes the name invalid.
    for (char c : kind)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::optional<BundleIndex> BundleFile::Read(std::span<const std::uint8_t> bytes,
                                            std::string& error) {
    if (bytes.size() > kMaxFileBytes) {
        error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    // The size test comes first so that memcmp cannot read past the end of a very short input.
    if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
        error = "not a bundle file (bad magic)";
        return std::nullopt;
    }
    Reader in(bytes.subspan(sizeof(kMagic)));
    std::uint32_t version = 0, flags = 0, count = 0;
    if (!in.U32(version)) {
        error = "truncated before the version";
        return std::nullopt;
    }
    if (version != kVersion) {
        error = "unsupported bundle version " + std::to_string(version);
        return std::nullopt;
    }
    if (!in.U32(flags)) {
        error = "truncated before the flags";
        return std::nullopt;
    }
    // Any bit other than the known one is refused instead of ignored: flags 3 leaves 2 after
    // masking and fails.
    if ((flags & ~kStreamedScenesFlag) != 0) {
        error = "unknown flags " + std::to_string(flags);
        return std::nullopt;
    }
    BundleIndex index;
    index.streamedScenes = (flags & kStreamedScenesFlag) != 0;
    if (!in.Text(index.name, kMaxNameBytes, "bundle name", error))
        return std::nullopt;
    if (index.name.empty() || HasNul(index.name)) {
        error = "the bundle name is empty or holds a NUL byte";
        return std::nullopt;
    }
    if (!in.U32(count)) {
        error = "truncated before the entry count";
        return std::nullopt;
    }
    // Checked before the reserves below, so a small file cannot claim a huge count and cause a
    // large allocation. An entry takes at least 30 bytes, so a count of 100 needs 3000 bytes still
    // unread.
    if (count > kMaxEntries || std::size_t(count) * kMinEntryBytes > in.remaining()) {
        error = "the entry count " + std::to_string(count) + " does not fit the data";
        return std::nullopt;
    }
    index.entries.reserve(count);
    struct Place {
        std::uint64_t offset, size;
    };
    // Offsets in the file are relative to the payload area, whose start is known only after the
    // whole index has been read, so they wait here. places and index.entries are filled in step
    // and share their indexes.
    std::vector<Place> places;
    places.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        BundleIndexEntry entry;
        std::string where = "entry " + std::to_string(i) + ": ";
        // The three reads stop at the first failure, and the entry number is then put in front of
        // the reason that Text left in error.
        if (!in.Text(entry.kind, kMaxKindBytes, "kind", error) ||
            !in.Text(entry.name, kMaxNameBytes, "asset name", error) ||
            !in.Text(entry.path, kMaxPathBytes, "asset path", error)) {
            error = where + error;
            return std::nullopt;
        }
        if (!IsKindName(entry.kind)) {
            error = where + "the kind is not 1 to 64 letters and digits";
            return std::nullopt;
        }
        // An empty path is accepted here, but an empty name is not.
        if (entry.name.empty() || HasNul(entry.name) || HasNul(entry.path)) {
            error = where + "the asset name is empty or a name holds a NUL byte";
            return std::nullopt;
        }
        Place place{};
        if (!in.U64(place.offset) || !in.U64(place.size)) {
            error = where + "truncated in the payload place";
            return std::nullopt;
        }
        places.push_back(place);
        index.entries.push_back(std::move(entry));
    }
    std::uint64_t areaSize = 0;
    if (!in.U64(areaSize)) {
        error = "truncated before the payload area size";
        return std::nullopt;
    }
    // The match must be exact, so both a cut-off file and extra bytes after the payloads are
    // refused.
    if (areaSize != in.remaining()) {
        error = "the payload area holds " + std::to_string(in.remaining()) +
                " bytes, the header says " + std::to_string(areaSize);
        return std::nullopt;
    }
    // The reader began after the magic, so its size is added back to get a position from the start
    // of the file. With a one-letter bundle name and one smallest entry, the reader stands at 55
    // and the area starts at 59.
    const std::size_t areaStart = sizeof(kMagic) + in.position();
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        // Comparing with areaSize - p.offset avoids the sum offset + size, which could wrap around
        // in 64 bits. With an area of 100 and an offset of 10, a size of 90 passes and 91 fails.
        // The first test keeps the subtraction from going below zero.
        if (p.offset > areaSize || p.size > areaSize - p.offset) {
            error = "entry " + std::to_string(i) + ": the payload lies outside the payload area";
            return std::nullopt;
        }
        index.entries[i].offset = areaStart + static_cast<std::size_t>(p.offset);
        index.entries[i].size = static_cast<std::size_t>(p.size);
    }
    return index;
}

std::optional<Bytes> BundleFile::Write(const std::string& name, bool streamedScenes,
                                       const std::vector<PackedAsset>& assets, std::string& error) {
    if (name.empty() || name.size() > kMaxNameBytes || HasNul(name)) {
        error =
            "the bundle name must be 1 to " + std::to_string(kMaxNameBytes) + " bytes without NUL";
        return std::nullopt;
    }
    if (assets.size() > kMaxEntries) {
        error = "more than " + std::to_string(kMaxEntries) + " assets";
        return std::nullopt;
    }
    std::size_t total = 0;
    for (const PackedAsset& a : assets) {
        if (!IsKindName(a.kind)) {
            error = "asset '" + a.name + "': the kind '" + a.kind + "' is not a kind name";
            return std::nullopt;
        }
        if (a.name.empty() || a.name.size() > kMaxNameBytes || HasNul(a.name) ||
            a.path.size() > kMaxPathBytes || HasNul(a.path)) {
            error = "asset '" + a.name + "': the name or path is empty, too long or holds NUL";
            return std::nullopt;
        }
        total += a.payload.size() + kMinEntryBytes + a.kind.size() + a.name.size() + a.path.size();
        // Tested after each asset instead of once at the end, so the loop stops as soon as the
        // running sum passes the limit, before any output is built.
        if (total > kMaxFileBytes) {
            error = "the bundle would be larger than " + std::to_string(kMaxFileBytes) + " bytes";
            return std::nullopt;
        }
    }
    Bytes out(std::begin(kMagic), std::end(kMagic));
    PutU32(out, kVersion);
    PutU32(out, streamedScenes ? kStreamedScenesFlag : 0);
    PutText(out, name);
    PutU32(out, static_cast<std::uint32_t>(assets.size()));
    // Each payload starts where the previous one ends, counted from the start of the area.
    // Payloads of 5, 0 and 7 bytes get offsets 0, 5 and 5, and the final value, 12, is written as
    // the area size.
    std::uint64_t offset = 0;
    for (const PackedAsset& a : assets) {
        PutText(out, a.kind);
        PutText(out, a.name);
        PutText(out, a.path);
        PutU64(out, offset);
        PutU64(out, a.payload.size());
        offset += a.payload.size();
    }
    PutU64(out, offset);
    // Must follow the same order as the index loop, because the offsets written there assume it.
    for (const PackedAsset& a : assets)
        out.insert(out.end(), a.payload.begin(), a.payload.end());
    return out;
}

}  // namespace engine
