#pragma once
// The kind of an asset, taken from the first folder of its asset path (AssetConst). The
// numbers are part of the script interface and of stored data; they never change.

#include <cstdint>
#include <string_view>

enum class AssetType : std::int32_t {
    def = 0,  // no folder matches
    lua = 1,
    cfg = 2,
    font = 3,
    shader = 4,
    appSources = 5,
    comUITexture = 6,
    comAtla = 7,
    comTexture = 8,
    common = 9,
    uiModule = 10,
    scene = 11,
    template_ = 12,  // "template" to scripts and in log lines; the word is reserved in C++
    effect = 13,
    equ = 14,
    role = 15,
    texture = 16,
    sound = 17,
    terrain = 18,
    anim = 19,
    video = 20,
};

// The member's name as scripts and log lines show it; empty for a number outside the list.
std::string_view NameOf(AssetType type);
