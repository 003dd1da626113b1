#include "tests/delivery/RarFixture.h"

#include <zlib.h>

namespace testing_support {

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

// A block: its CRC (low 16 bits of the CRC-32 of the rest of the header) then the header.
void PutBlock(Bytes& out, const Bytes& afterCrc) {
    Put16(out, Crc32(afterCrc.data(), afterCrc.size()) & 0xFFFF);
    out.insert(out.end(), afterCrc.begin(), afterCrc.end());
}

}  // namespace

std::vector<std::uint8_t> WriteStoredRar4(const std::vector<RarEntry>& entries) {
    Bytes out = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
    Bytes main = {0x73};
    Put16(main, 0);   // flags
    Put16(main, 13);  // header size
    Put16(main, 0);
    Put32(main, 0);
    PutBlock(out, main);

    for (const RarEntry& entry : entries) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(entry.data.data());
        Bytes file = {0x74};
        std::uint32_t flags = 0x8000;  // data follows the header
        if (entry.directory)
            flags |= 0x00E0;
        Put16(file, flags);
        Put16(file, static_cast<std::uint32_t>(32 + entry.name.size()));
        Put32(file, static_cast<std::uint32_t>(entry.data.size()));  // packed size
        Put32(file, static_cast<std::uint32_t>(entry.data.size()));  // unpacked size
        file.push_back(entry.unixMode ? 3 : 0);                      // host: Unix or MS-DOS
        Put32(file, Crc32(data, entry.data.size()));
        Put32(file, 0x00210000);  // 1980-01-01 00:00 in DOS form
        file.push_back(20);       // version needed to extract
        file.push_back(0x30);     // stored
        Put16(file, static_cast<std::uint32_t>(entry.name.size()));
        Put32(file, entry.unixMode ? entry.unixMode : (entry.directory ? 0x10 : 0x20));
        file.insert(file.end(), entry.name.begin(), entry.name.end());
        PutBlock(out, file);
        out.insert(out.end(), data, data + entry.data.size());
    }

    Bytes end = {0x7B};
    Put16(end, 0x4000);
    Put16(end, 7);
    PutBlock(out, end);
    return out;
}

}  // namespace testing_support
