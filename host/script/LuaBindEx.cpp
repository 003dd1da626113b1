/*
 * Adds GetPosition to the script class Util. The tuple hands scripts three plain numbers instead
 * of a vector object, and a null transform is answered with zeros before its position is read.
 */
#include "host/script/LuaBindEx.h"

#include "engine/Log.h"
#include "engine/Transform.h"
#include "host/script/Util.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"

std::tuple<float, float, float> LuaBindEx::GetPosition(const engine::Transform* transform) {
    if (!transform)
        return {0.0f, 0.0f, 0.0f};
    engine::Vector3 p = transform->position();
    return {p.x, p.y, p.z};
}

void LuaBindEx::Bind(luabind::State& state) {
    engine::Log::Info("LuaBindEx.Bind");
    luabind::Class<Util>(state).Static(
        "GetPosition", [](engine::Transform* transform) { return GetPosition(transform); });
}
