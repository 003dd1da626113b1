#pragma once
// Builds update-package bytes by hand, including packages that lie about their lengths.

#include "delivery/LZ4Helper.h"
#include "delivery/UpkIndex.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class UpkBuilder {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit UpkBuilder(bool compressed) : compressed_(compressed) {}

    // An entry with its stored bytes as they are (compress them yourself for flag 1);
    // unset lengths are the true ones.
    UpkBuilder& Raw(const std::string& name, const Bytes& stored,
                    std::optional<std::int32_t> uncompressed = std::nullopt,
                    std::optional<std::int32_t> storedLength = std::nullopt) {
        Bytes& out = body_;
        Core::UpkIndex::AppendVarint(out, static_cast<std::uint32_t>(name.size()));
        out.insert(out.end(), name.begin(), name.end());
        Int32(out, storedLength.value_or(static_cast<std::int32_t>(stored.size())));
        out.insert(out.end(), stored.begin(), stored.end());
        if (compressed_)
            Int32(out, uncompressed.value_or(0));
        ++count_;
        return *this;
    }
    // A file entry: LZ4-compressed in a flag-1 package.
    UpkBuilder& File(const std::string& name, const std::string& content) {
        Bytes bytes(content.begin(), content.end());
        if (!compressed_)
            return Raw(name, bytes);
        return Raw(name, LZ4Helper::Compress(bytes), static_cast<std::int32_t>(bytes.size()));
    }
    // Bytes appended as they are (for malformed tails).
    UpkBuilder& Tail(const Bytes& bytes) {
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }

    Bytes Build(std::optional<std::int32_t> count = std::nullopt,
                std::optional<std::uint8_t> flag = std::nullopt) const {
        Bytes out;
        out.push_back(flag.value_or(compressed_ ? 1 : 0));
        Int32(out, count.value_or(count_));
        out.insert(out.end(), body_.begin(), body_.end());
        return out;
    }
    std::string BuildText() const {
        Bytes bytes = Build();
        return {bytes.begin(), bytes.end()};
    }

    static void Int32(Bytes& out, std::int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    }

private:
    bool compressed_;
    std::int32_t count_ = 0;
    Bytes body_;
};
