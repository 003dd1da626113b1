#pragma once
// The preference members of the scripts' utility class Util: every key is stored with the
// product prefix "PRDC_" and one more "_" in front ("PRDC__lv"). Unlike GamePrefs, each
// Set deletes the key, stores the value and saves the whole store at once; RemoveData
// does not save. Main thread.
//
// Util derives from this class, so these are reached as Util::GetInt and so on; the rest
// of Util (conversions, hashing, transforms, paths) lives with Util itself.

#include <cstdint>
#include <string>
#include <string_view>

class UtilPrefs {
public:
    // The product prefix (AppConst::AppPrefix) that the preference prefix builds on.
    static constexpr std::string_view kAppPrefix = "PRDC_";

    // The stored form of a script's key.
    static std::string GetKey(const std::string& key);
    static bool HasKey(const std::string& key);
    static std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key);
    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // The stored text in the two-pass Base64 form, decoded. A stored value that is not in
    // that form logs an error (naming the key, not the value) and answers empty text.
    static std::string GetStringByBase64(const std::string& key);
    static void SetStringByBase64(const std::string& key, const std::string& value);
    static void RemoveData(const std::string& key);

    // Two passes of standard Base64 over the UTF-8 bytes of the text, and back; a text
    // that either pass cannot decode answers empty text.
    static std::string Base64Encode(const std::string& text);
    static std::string Base64Decode(const std::string& text);

private:
    static void SaveStore();
};
