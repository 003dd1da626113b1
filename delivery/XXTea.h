#pragma once
// Byte masking with a repeating key, and the XXTEA block cipher (corrected Block TEA) with
// Base64 text wrappers. Texts are UTF-8, the platform's default encoding here.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class XXTea {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Words = std::vector<std::uint32_t>;

    // A Base64 text that does not decode.
    struct Base64Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // XORs byte i with key byte (i mod key length), in place; answers the bytes, or none for
    // an empty array (or an empty key, which would mask nothing).
    static std::optional<Bytes> EncryptXor(Bytes bytes, std::span<const std::uint8_t> key);
    static std::optional<Bytes> DecryptXor(Bytes bytes, std::span<const std::uint8_t> key);
    static std::string EncryptXor(const std::string& text, const std::string& key);
    static std::string DecryptXor(const std::string& text, const std::string& key);
    // XORs in place; false for an empty key.
    static bool XorInPlace(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> key);

    // The data as words with its byte length as one more word, encrypted, returned without
    // dropping any word; none for empty input.
    static std::optional<Bytes> Encrypt(std::span<const std::uint8_t> data,
                                        std::span<const std::uint8_t> key);
    // The inverse; none for empty input, a length that is not whole words, or a length word
    // beyond the data.
    static std::optional<Bytes> Decrypt(std::span<const std::uint8_t> data,
                                        std::span<const std::uint8_t> key);
    // Base64 of the text, encrypted, in Base64; empty input answers empty text. Decrypt
    // raises Base64Error for text that is not Base64 and answers empty text when the
    // cipher text does not decrypt.
    static std::string Encrypt(const std::string& text, const std::string& key);
    static std::string Decrypt(const std::string& text, const std::string& key);

    static std::string base64Encode(const std::string& text);
    static std::string base64Decode(const std::string& text);  // raises Base64Error

    // Little-endian words; with includeLength the byte length is appended as one more word.
    static Words ToUInt32Array(std::span<const std::uint8_t> bytes, bool includeLength);
    // The words' bytes; with includeLength the last word gives the length, and a length
    // beyond the data answers none.
    static std::optional<Bytes> ToByteArray(const Words& words, bool includeLength);

private:
    static void EncryptWords(Words& v, const Words& k);
    static void DecryptWords(Words& v, const Words& k);
};
