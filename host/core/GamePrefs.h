#pragma once
// The scripts' facade over the engine's preference store: every key is stored with the
// prefix "_" in front. Values stay in memory until the store saves (Save, or the engine at
// quit). DeleteAll empties the whole store, keys without the prefix included. Main thread.
// Scripts may construct it; an instance has no state.

#include <cstdint>
#include <string>

class GamePrefs {
public:
    static inline const std::string prefix = "_";

    static std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = {});
    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // False (logged by the store) when the file could not be written.
    static bool Save();
};
