/*
 * Passes each call to the engine's preference store, joining the prefix to the key first, so
 * "volume" is kept as "_volume".
 */
#include "host/core/GamePrefs.h"

#include "engine/PlayerPrefs.h"

using engine::PlayerPrefs;

std::int32_t GamePrefs::GetInt(const std::string& key, std::int32_t fallback) {
    return PlayerPrefs::GetInt(prefix + key, fallback);
}

float GamePrefs::GetFloat(const std::string& key, float fallback) {
    return PlayerPrefs::GetFloat(prefix + key, fallback);
}

std::string GamePrefs::GetString(const std::string& key, const std::string& fallback) {
    return PlayerPrefs::GetString(prefix + key, fallback);
}

// The setters change the stored value without calling Save; a caller that needs it on disk at once
// must call Save itself.
void GamePrefs::SetInt(const std::string& key, std::int32_t value) {
    PlayerPrefs::SetInt(prefix + key, value);
}

void GamePrefs::SetFloat(const std::string& key, float value) {
    PlayerPrefs::SetFloat(prefix + key, value);
}

void GamePrefs::SetString(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(prefix + key, value);
}

bool GamePrefs::HasKey(const std::string& key) {
    return PlayerPrefs::HasKey(prefix + key);
}

void GamePrefs::DeleteKey(const std::string& key) {
    PlayerPrefs::DeleteKey(prefix + key);
}

// No prefix can be applied here, so entries written by other code go too.
void GamePrefs::DeleteAll() {
    PlayerPrefs::DeleteAll();
}

bool GamePrefs::Save() {
    return PlayerPrefs::Save();
}
