/*
 * Puts the scripts' preference calls on PlayerPrefs, passing every key through GetKey so that
 * reads, writes and removals meet on the same stored name. The Base64 pair sits on top of
 * GetString and SetString: it encodes before storing and decodes after reading.
 */
#include "host/core/UtilPrefs.h"

#include <optional>

#include "engine/PlayerPrefs.h"
#include "host/core/Base64.h"
#include "host/core/Logger.h"

using engine::PlayerPrefs;

namespace {

// Undoes Base64Encode from the outside in: "YUdrPQ==" gives "aGk=", which gives "hi". Either pass
// failing gives nullopt, which lets callers tell a failure from a value that decodes to empty
// text.
std::optional<std::string> DecodeTwice(const std::string& text) {
    auto once = Core::Base64::Decode(text);
    if (!once)
        return std::nullopt;
    return Core::Base64::Decode(*once);
}

}  // namespace

std::string UtilPrefs::GetKey(const std::string& key) {
    std::string stored(kAppPrefix);
    // The prefix already ends in "_", so stored names carry two. Dropping this one would put
    // values saved earlier out of reach.
    stored += '_';
    stored += key;
    return stored;
}

bool UtilPrefs::HasKey(const std::string& key) {
    return PlayerPrefs::HasKey(GetKey(key));
}

std::int32_t UtilPrefs::GetInt(const std::string& key, std::int32_t fallback) {
    return PlayerPrefs::GetInt(GetKey(key), fallback);
}

float UtilPrefs::GetFloat(const std::string& key, float fallback) {
    return PlayerPrefs::GetFloat(GetKey(key), fallback);
}

std::string UtilPrefs::GetString(const std::string& key) {
    return PlayerPrefs::GetString(GetKey(key));
}

void UtilPrefs::SetInt(const std::string& key, std::int32_t value) {
    std::string stored = GetKey(key);
    PlayerPrefs::DeleteKey(stored);
    PlayerPrefs::SetInt(stored, value);
    SaveStore();
}

void UtilPrefs::SetFloat(const std::string& key, float value) {
    std::string stored = GetKey(key);
    PlayerPrefs::DeleteKey(stored);
    PlayerPrefs::SetFloat(stored, value);
    SaveStore();
}

void UtilPrefs::SetString(const std::string& key, const std::string& value) {
    std::string stored = GetKey(key);
    PlayerPrefs::DeleteKey(stored);
    PlayerPrefs::SetString(stored, value);
    SaveStore();
}

std::string UtilPrefs::GetStringByBase64(const std::string& key) {
    std::string stored = GetString(key);
    auto text = DecodeTwice(stored);
    if (!text) {
        // The key is logged as the script passed it, without the stored prefix.
        Logger::LogError("Util.GetStringByBase64: the value of {0} is not in the Base64 form", key);
        return {};
    }
    return *text;
}

void UtilPrefs::SetStringByBase64(const std::string& key, const std::string& value) {
    SetString(key, Base64Encode(value));
}

void UtilPrefs::RemoveData(const std::string& key) {
    // The removal reaches the disk with the next save of the store, for example the one every
    // setter makes.
    PlayerPrefs::DeleteKey(GetKey(key));
}

std::string UtilPrefs::Base64Encode(const std::string& text) {
    return Core::Base64::Encode(Core::Base64::Encode(text));
}

std::string UtilPrefs::Base64Decode(const std::string& text) {
    auto decoded = DecodeTwice(text);
    if (!decoded) {
        Logger::LogError("Util.Base64Decode: the text is not in the two-pass Base64 form");
        return {};
    }
    return *decoded;
}

void UtilPrefs::SaveStore() {
    // The store logs a failed write itself; the scripts' setters answer nothing.
    PlayerPrefs::Save();
}
