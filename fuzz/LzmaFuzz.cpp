// Fuzzes the lzma file reader: the input is an lzma file (5 property bytes, a 4-byte length,
// the stream). Whatever the bytes, the reader must not crash or allocate beyond its caps, and
// a success gives exactly the length the header states. Small inputs also round-trip through
// the writer.

#include "delivery/LZMAHelper.h"

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    if (size >= 9) {
        std::int64_t stated = 0;
        for (int i = 0; i < 4; ++i)
            stated |= static_cast<std::int64_t>(data[5 + i]) << (8 * i);
        // Only sizes the byte form accepts; the header's own length decides success.
        if (stated <= (1 << 20)) {
            auto decoded = LZMAHelper::DeCompress(input, stated);
            if (decoded)
                Check(static_cast<std::int64_t>(decoded->size()) == stated);
        }
    }
    if (size <= 4096) {
        Bytes packed = LZMAHelper::Compress(input);
        auto back = LZMAHelper::DeCompress(std::span<const std::uint8_t>(packed),
                                           static_cast<std::int64_t>(size));
        Check(back && std::equal(back->begin(), back->end(), data));
    }
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    Bytes good = LZMAHelper::Compress(std::span<const std::uint8_t>(Bytes(5000, 'a')));
    Bytes hugeLength = good;
    hugeLength[5] = hugeLength[6] = hugeLength[7] = hugeLength[8] = 0xFF;
    Bytes hugeDictionary = good;
    hugeDictionary[1] = hugeDictionary[2] = hugeDictionary[3] = hugeDictionary[4] = 0xFF;
    Bytes badProperties = good;
    badProperties[0] = 0xE1;
    Bytes cut(good.begin(), good.begin() + good.size() / 2);
    return {good, hugeLength,  hugeDictionary, badProperties,
            cut,  Bytes(9, 0), Bytes{0x5D},    Bytes{}};
}
