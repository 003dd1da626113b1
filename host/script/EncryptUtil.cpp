/*
 * Forwards the scripts' Base64, number and MD5 calls to the core classes, turning failures of
 * Decode and md5file into exceptions. HashToMD5Hex and md5 are one computation under two names, so
 * they must change together.
 */
#include "host/script/EncryptUtil.h"

#include <cstdint>
#include <span>
#include <stdexcept>

#include "host/core/Base64.h"
#include "host/core/Md5.h"
#include "host/core/UnicodeText.h"
#include "host/script/ScriptFileAccess.h"

namespace Core::Utilities {

std::string EncryptUtil::Encode(const std::string& text) {
    return Base64::Encode(text);
}

std::string EncryptUtil::Decode(const std::string& text) {
    auto bytes = Base64::Decode(text);
    if (!bytes)
        throw std::invalid_argument("EncryptUtil.Decode: the text is not Base64");
    // Repair makes decoding lossy for binary data: a lone byte FF comes back as the three bytes EF
    // BF BD.
    return UnicodeText::ReplaceMalformed(*bytes);
}

bool EncryptUtil::IsNumeric(const std::string& text) {
    return UnicodeText::IsAllNumbers(text);
}

std::string EncryptUtil::HashToMD5Hex(const std::string& text) {
    return Md5::HexLower(text);
}

std::string EncryptUtil::md5(const std::string& text) {
    return Md5::HexLower(text);
}

std::string EncryptUtil::md5file(const std::string& path) {
    try {
        // The whole file is held in memory and hashed as raw bytes, without UTF-8 repair, so the
        // digest is that of the file itself.
        std::string bytes = ScriptFileAccess::ReadAll(path);
        return Md5::ToHexLower(Md5::Of(std::span<const std::uint8_t>(
            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
    }
}

}  // namespace Core::Utilities
