/*
 * Builds relative content paths by plain concatenation: the static getters hand one of the
 * constant prefixes and the caller's name to a single private join, which returns a new string. No
 * state is kept and no file is looked up, so a path comes back whether or not anything exists
 * there.
 */
#pragma once
// Sub-path prefixes of older content folders, kept for scripts and tools; nothing in the
// host calls them. Each getter answers its prefix followed by the given name.

#include <string>
#include <string_view>

class AssetPathConfig {
public:
    // The closing slash belongs to the prefix because the join inserts none: "Configs/" with "a"
    // gives "Configs/a".
    static constexpr std::string_view configsPath = "Configs/";
    static constexpr std::string_view uiPrefabPath = "UIPrefab/";
    static constexpr std::string_view mapsPath = "Maps/";
    static constexpr std::string_view herosPath = "Roles/Heros/";
    static constexpr std::string_view monstersPath = "Roles/Monsters/";
    static constexpr std::string_view skillEffectPath = "Effect/SkillEffect/";
    static constexpr std::string_view terrainsPath = "Terrains/";

    static constexpr std::string_view skillSoundEffectPath = "Sound/SkillSound/";
    static constexpr std::string_view uiSoundEffectPath = "Sound/UISound/";
    static constexpr std::string_view bgMusicPath = "Sound/BgMusic/";
    static constexpr std::string_view UIEFFECT = "Effect/UIEffect";

    static std::string GetConfigPath(std::string_view name) { return Join(configsPath, name); }
    static std::string GetUIPrefabPath(std::string_view name) { return Join(uiPrefabPath, name); }
    static std::string GetMapPath(std::string_view name) { return Join(mapsPath, name); }
    static std::string GetHeroPath(std::string_view name) { return Join(herosPath, name); }
    static std::string GetMonsterPath(std::string_view name) { return Join(monstersPath, name); }
    static std::string GetSkillEffectPath(std::string_view name) {
        return Join(skillEffectPath, name);
    }
    static std::string GetMapTerrainPath(std::string_view name) { return Join(terrainsPath, name); }

private:
    // Neither part is checked or normalised: an empty name returns the bare prefix, and a name
    // that starts with a slash gives a double one.
    static std::string Join(std::string_view prefix, std::string_view name) {
        std::string out(prefix);
        out += name;
        return out;
    }
};
