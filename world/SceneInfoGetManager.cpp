/*
 * Builds Lua source text from strings and from the children of a scene object. Both string
 * functions walk their input through ForEachChar, which takes each step from CharLength, so they
 * agree on what one character is. The mount export formats coordinates with FloatText and adds the
 * marker's fields when a child has one. No state is kept between calls.
 */
#include "world/SceneInfoGetManager.h"

#include <cmath>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "world/MonutLangInfo.h"

namespace Solvane::Scene {

namespace {

// Length of the UTF-8 character that starts at text[i]; 1 for a byte that starts none.
std::size_t CharLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    // C0 and C1 could only begin overlong forms and F5 upwards lies past the last Unicode code
    // point, so those bytes keep length 1.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // A sequence cut off by the end of the text counts as one byte; this also keeps text[i + k]
    // below in range.
    if (i + length > text.size())
        return 1;
    // Each following byte must have the top bits 10: C3 A9 gives 2, but C3 41 gives 1.
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return length;
}

template <class Visit>
void ForEachChar(std::string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharLength(text, i);
        visit(text.substr(i, length));
        // The length is at least 1, so the loop ends and every byte is visited once.
        i += length;
    }
}

}  // namespace

std::string SceneInfoGetManager::StringToArray(std::string_view text) {
    std::string out = " return {";
    std::size_t index = 0;
    ForEachChar(text, [&](std::string_view c) {
        out += '[';
        // Lua arrays start at 1, so the index is raised before it is written.
        out += std::to_string(++index);
        out += "]='";
        out += c;
        out += "',";
    });
    out += "};";
    return out;
}

std::string SceneInfoGetManager::StringTonString(std::string_view text) {
    std::string out;
    ForEachChar(text, [&](std::string_view c) {
        out += c;
        out += '\n';
    });
    return out;
}

std::string SceneInfoGetManager::FloatText(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", double(value));
    return buffer;
}

std::string SceneInfoGetManager::GetMountLangInfos() {
    engine::GameObject* root = engine::GameObject::Find("MounLans");
    if (!root || !root->activeInHierarchy())
        return "return nil;";
    std::string out = "return {";
    engine::Transform* parent = root->transform();
    for (std::size_t i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        const engine::Vector3 p = child->position();
        out += '[';
        out += std::to_string(i + 1);
        out += "]={x=" + FloatText(p.x) + ",y=" + FloatText(p.y) + ",z=" + FloatText(p.z);
        if (const auto* marker = child->GetComponent<MonutLangInfo>()) {
            out += ",trigger_radius=" + marker->trigger_radius;
            out += ",mount_id=" + marker->mount_id;
        }
        out += "},";
    }
    out += "};";
    return out;
}

}  // namespace Solvane::Scene
