#pragma once
// The key/value preference store: typed int, float and string values kept in one file
// under the persistent folder. Changes stay in memory until Save (or quit); saving writes
// a temporary file and renames it over the old one, so a crash never leaves half a file.
// Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace engine {

class PrefsStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    // An empty path makes a memory-only store.
    explicit PrefsStore(std::string filePath = {});

    // Reads the file; a missing file is an empty store, a damaged one is logged and
    // treated as empty (the file is left in place until the next save replaces it).
    bool Load();
    // Answers false (and logs) when the file could not be written.
    bool Save();

    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;
    void SetInt(const std::string& key, std::int32_t value) { values_[key] = value; }
    void SetFloat(const std::string& key, float value) { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) { values_[key] = value; }
    bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) { values_.erase(key); }
    void DeleteAll() { values_.clear(); }

    const std::string& filePath() const { return path_; }
    std::size_t size() const { return values_.size(); }

private:
    std::string path_;
    std::map<std::string, Value> values_;
};

// The process-wide store, under the persistent folder; the player opens it at start and
// saves it on quit.
class PlayerPrefs {
public:
    static constexpr const char* kFileName = "PlayerPrefs.bin";

    // Opens the store of the current persistent folder (memory-only when it is empty).
    static void Open();
    static PrefsStore& Store();

    static std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) {
        return Store().GetInt(key, fallback);
    }
    static float GetFloat(const std::string& key, float fallback = 0.0f) {
        return Store().GetFloat(key, fallback);
    }
    static std::string GetString(const std::string& key, const std::string& fallback = {}) {
        return Store().GetString(key, fallback);
    }
    static void SetInt(const std::string& key, std::int32_t v) { Store().SetInt(key, v); }
    static void SetFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
    static void SetString(const std::string& key, const std::string& v) {
        Store().SetString(key, v);
    }
    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

}  // namespace engine
