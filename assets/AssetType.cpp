/*
 * Turns an asset type's number into its text by indexing a table.
 */
#include "assets/AssetType.h"

#include <array>

std::string_view NameOf(AssetType type) {
    // The order must follow the enum's numbers: role is 15, so "role" stands at index 15.
    static constexpr std::array<std::string_view, 21> kNames = {
        "def",     "lua",        "cfg",     "font",     "shader",  "appSources", "comUITexture",
        "comAtla", "comTexture", "common",  "uiModule", "scene",   "template",   "effect",
        "equ",     "role",       "texture", "sound",    "terrain", "anim",       "video"};
    auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= static_cast<std::int32_t>(kNames.size()))
        return {};
    return kNames[static_cast<std::size_t>(index)];
}
