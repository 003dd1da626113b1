/*
 * Compares the lower-case hexadecimal MD5 digest of each text in a table with its known value.
 */
#include "host/core/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Md5Case {
    // The digest is taken over the bytes of the text, so the row with non-ASCII characters depends
    // on how the compiler encodes that literal.
    std::string text;
    const char* hex;
};

// The reference vectors, and lengths around the padding boundaries (55/56 bytes fit one
// padded block or need two; 64 and 119/120 do the same a block later).
TEST(Md5Test, DigestsMatchTheReferenceValues) {
    // Padding adds one marker byte and an eight-byte length, so 55 bytes fill a 64-byte block
    // exactly (55 + 1 + 8), and 56 bytes spill into a second one.
    const Md5Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
        {"Ünïcödé ✓", "5f043b016f86945b01b4c4576f2d8a45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Core::Md5::HexLower(c.text), c.hex) << "length " << c.text.size();
}

}  // namespace
