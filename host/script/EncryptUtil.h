#pragma once
// The scripts' text encoding and hashing (script class Core.Utilities.EncryptUtil): Base64
// and MD5 over UTF-8 bytes, through host/core's Base64 and Md5.

#include <string>

namespace Core::Utilities {

class EncryptUtil {
public:
    EncryptUtil() = delete;

    static std::string Encode(const std::string& text);
    // Malformed UTF-8 in the decoded bytes becomes U+FFFD; text that is not Base64 throws
    // std::invalid_argument (a script error).
    static std::string Decode(const std::string& text);
    // False for empty text; true when every character is a Unicode number character.
    static bool IsNumeric(const std::string& text);
    static std::string HashToMD5Hex(const std::string& text);
    static std::string md5(const std::string& text);
    // MD5 of a file under the data, persistent or temporary folder; any failure throws
    // std::runtime_error "md5file() fail, error:" + the failure's message.
    static std::string md5file(const std::string& path);
};

}  // namespace Core::Utilities
