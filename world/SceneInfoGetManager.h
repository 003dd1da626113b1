#pragma once
// Turns texts and the level designers' mount markers into Lua chunk texts for the scripts.
// Texts are inserted as they stand (nothing is escaped). Main thread only.

#include <string>
#include <string_view>

namespace Solvane::Scene {

class SceneInfoGetManager {
public:
    // " return {[1]='a',[2]='b',};": one entry per character (a UTF-8 sequence counts as
    // one character; a byte that starts no valid sequence counts alone).
    static std::string StringToArray(std::string_view text);
    // Every character followed by a newline.
    static std::string StringTonString(std::string_view text);
    // "return nil;" without an active object "MounLans"; otherwise one entry per direct
    // child in child order: "[n]={x=X,y=Y,z=Z,trigger_radius=...,mount_id=...},". A child
    // without a MonutLangInfo marker gets an entry without the two marker fields.
    static std::string GetMountLangInfos();

    // The runtime's default text of a float: general notation, up to seven significant
    // digits ("1.5", "-3", "1E+07").
    static std::string FloatText(float value);
};

}  // namespace Solvane::Scene
