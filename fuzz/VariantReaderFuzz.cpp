// Fuzzes the variant bundle reader's decoding and the XXTEA block decryption. Whatever the
// bytes: the reader answers none, or the bytes after the four-digit header and its filler,
// unmasked (masking twice gives them back); the block decryption answers none or no more
// bytes than its input held.

#include "assets/AssetConst.h"
#include "delivery/BundleCreater.h"
#include "delivery/XXTea.h"
#include "host/core/HostLinks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

const std::string kKey = "fuzzKEY";

void SetUp() {
    static bool done = [] {
        Core::AssetSwitches switches;
        switches.changeSize = switches.changeName = switches.xorBody = switches.cipherVariant =
            true;
        switches.variantKey = kKey;
        AssetConst::ApplySwitches(switches);
        BundleCreater::SetXXTeaKeyBytes();
        return true;
    }();
    (void)done;
}

Bytes Stored(const std::string& filler, const std::string& body) {
    std::string text = std::to_string(filler.size()) + filler;
    Bytes bytes(text.begin(), text.end());
    for (std::size_t i = 0; i < body.size(); ++i)
        bytes.push_back(static_cast<std::uint8_t>(body[i] ^ kKey[i % kKey.size()]));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUp();
    Bytes input(data, data + size);
    auto decoded = BundleCreater::Decryption(input, 0);
    if (decoded) {
        Check(size >= 4);
        std::size_t filler = 0;
        for (int i = 0; i < 4; ++i)
            filler = filler * 10 + (data[i] - '0');
        Check(decoded->size() == size - 4 - filler);
        Bytes again = *decoded;
        Check(XXTea::XorInPlace(again, Bytes(kKey.begin(), kKey.end())));
        Check(std::equal(again.begin(), again.end(), data + 4 + filler));
    }
    auto plain = XXTea::Decrypt(input, Bytes(kKey.begin(), kKey.end()));
    if (plain)
        Check(plain->size() + 4 <= size);
    return 0;
}

std::vector<std::vector<std::uint8_t>> FuzzHostileInputs() {
    return {
        Stored(std::string(1000, 'f'), "bundle bytes"),
        Stored(std::string(1000, 'f'), ""),
        Bytes{'9', '9', '9', '9', 'x'},
        Bytes{'0', '0', '0', '0'},
        Bytes{'1', '2', 'a', '4', 'x'},
        Bytes{'-', '1', '0', '0', 'x'},
        Bytes{'1'},
        Bytes{},
        Bytes(12, 0xFF),
    };
}
