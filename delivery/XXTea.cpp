/*
 * Masks bytes with a repeating key and encrypts them with a cipher that works on 32-bit words,
 * keeping no state between calls. Encryption packs the bytes into words, adds the byte length as a
 * last word, mixes the words in place and unpacks them; decryption runs that path backwards and
 * uses the length word to cut off the padding. The text versions of the cipher put Base64 around
 * both the plain and the encrypted side, while the XOR functions work on the raw bytes.
 */
#include "delivery/XXTea.h"

#include "host/core/Base64.h"

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9;

// Combines a word's neighbours, y after it and z before it, with the round sum and one key word.
// Both p & 3 and e lie in 0 to 3, so their XOR does too, and k must hold the four words KeyWords
// supplies.
std::uint32_t Mix(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::uint32_t p,
                  std::uint32_t e, const XXTea::Words& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// The key as four words: shorter keys are padded with zero words, longer ones cut.
XXTea::Words KeyWords(std::span<const std::uint8_t> key) {
    XXTea::Words words = XXTea::ToUInt32Array(key, false);
    words.resize(4, 0);
    return words;
}

// The span points into the text, so the string must outlive it.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string AsText(const XXTea::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

bool XXTea::XorInPlace(std::span<std::uint8_t> bytes, std::span<const std::uint8_t> key) {
    // An empty key has to leave here, since key[0] below would lie past its end.
    if (key.empty())
        return false;
    for (std::size_t i = 0, k = 0; i < bytes.size(); ++i) {
        bytes[i] ^= key[k];
        if (++k == key.size())
            k = 0;
    }
    return true;
}

std::optional<XXTea::Bytes> XXTea::EncryptXor(Bytes bytes, std::span<const std::uint8_t> key) {
    if (bytes.empty() || !XorInPlace(bytes, key))
        return std::nullopt;
    return bytes;
}

std::optional<XXTea::Bytes> XXTea::DecryptXor(Bytes bytes, std::span<const std::uint8_t> key) {
    return EncryptXor(std::move(bytes), key);
}

// The result holds raw masked bytes, which need not be valid UTF-8. An empty text or an empty key
// answers empty text.
std::string XXTea::EncryptXor(const std::string& text, const std::string& key) {
    auto masked = EncryptXor(Bytes(text.begin(), text.end()), AsBytes(key));
    return masked ? AsText(*masked) : std::string();
}

std::string XXTea::DecryptXor(const std::string& text, const std::string& key) {
    return EncryptXor(text, key);
}

XXTea::Words XXTea::ToUInt32Array(std::span<const std::uint8_t> bytes, bool includeLength) {
    // Rounds up to whole words; unused high bytes stay zero. Bytes 01 02 03 04 05 give 0x04030201
    // and 0x00000005, and with includeLength a third word, 5.
    std::size_t count = (bytes.size() + 3) / 4;
    Words words(includeLength ? count + 1 : count, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        words[i >> 2] |= static_cast<std::uint32_t>(bytes[i]) << ((i & 3) << 3);
    if (includeLength)
        words[count] = static_cast<std::uint32_t>(bytes.size());
    return words;
}

std::optional<XXTea::Bytes> XXTea::ToByteArray(const Words& words, bool includeLength) {
    std::size_t length = words.size() * 4;
    if (includeLength) {
        if (words.empty())
            return std::nullopt;
        // Three words leave room for 8 data bytes: a stated 5 drops three padding bytes, a stated
        // 9 is refused.
        std::size_t stated = words.back();
        // The length word must fit the data words before it.
        if (stated > (words.size() - 1) * 4)
            return std::nullopt;
        length = stated;
    }
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(words[i >> 2] >> ((i & 3) << 3));
    return bytes;
}

void XXTea::EncryptWords(Words& v, const Words& k) {
    const std::uint32_t n = static_cast<std::uint32_t>(v.size());
    if (n < 2)
        return;
    // Short data gets more rounds: 2 words take 32, 3 words take 23, and more than 52 words take
    // 6.
    std::uint32_t rounds = 6 + 52 / n;
    std::uint32_t sum = 0;
    std::uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        std::uint32_t e = (sum >> 2) & 3;
        std::uint32_t p = 0;
        for (; p < n - 1; ++p) {
            std::uint32_t y = v[p + 1];
            z = v[p] += Mix(sum, y, z, p, e, k);
        }
        // The loop leaves p at n - 1, and the last word's next neighbour is v[0], already changed
        // in this round.
        std::uint32_t y = v[0];
        z = v[n - 1] += Mix(sum, y, z, p, e, k);
    }
}

void XXTea::DecryptWords(Words& v, const Words& k) {
    const std::uint32_t n = static_cast<std::uint32_t>(v.size());
    if (n < 2)
        return;
    std::uint32_t rounds = 6 + 52 / n;
    // The product wraps at 32 bits just as the repeated additions in EncryptWords do, so this is
    // the sum of its last round. As kDelta is odd, subtracting it reaches 0 after exactly that
    // many rounds.
    std::uint32_t sum = rounds * kDelta;
    std::uint32_t y = v[0];
    while (sum != 0) {
        std::uint32_t e = (sum >> 2) & 3;
        std::uint32_t p = n - 1;
        // Words are restored from last to first, so each Mix sees the neighbours it had during
        // encryption.
        for (; p > 0; --p) {
            std::uint32_t z = v[p - 1];
            y = v[p] -= Mix(sum, y, z, p, e, k);
        }
        std::uint32_t z = v[n - 1];
        y = v[0] -= Mix(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

std::optional<XXTea::Bytes> XXTea::Encrypt(std::span<const std::uint8_t> data,
                                           std::span<const std::uint8_t> key) {
    if (data.empty())
        return std::nullopt;
    Words v = ToUInt32Array(data, true);
    EncryptWords(v, KeyWords(key));
    return ToByteArray(v, false);
}

std::optional<XXTea::Bytes> XXTea::Decrypt(std::span<const std::uint8_t> data,
                                           std::span<const std::uint8_t> key) {
    if (data.empty() || data.size() % 4 != 0)
        return std::nullopt;
    Words v = ToUInt32Array(data, false);
    DecryptWords(v, KeyWords(key));
    return ToByteArray(v, true);
}

std::string XXTea::base64Encode(const std::string& text) {
    return Core::Base64::Encode(text);
}

std::string XXTea::base64Decode(const std::string& text) {
    auto decoded = Core::Base64::Decode(text);
    if (!decoded)
        throw Base64Error("base64Decode: the text is not Base64");
    return *decoded;
}

std::string XXTea::Encrypt(const std::string& text, const std::string& key) {
    if (text.empty())
        return {};
    // For "hi" the inner text is "aGk=", 4 bytes; with the length word that makes 8 encrypted
    // bytes, or 12 Base64 characters.
    std::string inner = base64Encode(text);
    auto encrypted = Encrypt(AsBytes(inner), AsBytes(key));
    return encrypted ? base64Encode(AsText(*encrypted)) : std::string();
}

std::string XXTea::Decrypt(const std::string& text, const std::string& key) {
    if (text.empty())
        return {};
    std::string cipher = base64Decode(text);
    auto decrypted = Decrypt(AsBytes(cipher), AsBytes(key));
    if (!decrypted)
        return {};
    // This second decode can raise Base64Error too, when the decrypted bytes are not Base64, so
    // callers have to expect both the exception and an empty answer.
    return base64Decode(AsText(*decrypted));
}
