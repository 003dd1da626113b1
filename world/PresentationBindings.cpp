#include "world/PresentationBindings.h"

#include <optional>

#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"
#include "luabind/Handle.h"
#include "luabind/Ref.h"
#include "world/CameraActiveMgr.h"

namespace Core {

namespace {

void BindCameraActive(luabind::State& state) {
    using M = CameraActiveMgr;
    luabind::Class<M>(state, "Core.CameraActiveMgr")
        .Constructor<>()
        .StaticField("maxActive", &M::maxActive)
        .Static("InitScene", &M::InitScene)
        .Static("SetCamera", &M::SetCamera)
        .Static("SetHandler",
                [](std::int32_t type, const std::optional<luabind::Function>& handler) {
                    M::SetHandler(type, handler.value_or(luabind::Function()));
                })
        .Static("AddActive", &M::AddActive)
        .Static("AddActives", [](const luabind::Table& table, std::int32_t type,
                                 bool canMove) { M::AddActives(table, type, canMove); })
        .Static("RemoveActive", &M::RemoveActive)
        .Static("GetBoundsCenter", [](engine::GameObject* go) { return M::GetBounds(go).center; })
        .Static("GetBoundsSize", [](engine::GameObject* go) { return M::GetBounds(go).size(); })
        .Static("EnableType", &M::EnableType)
        .Static("UpdateAll", &M::UpdateAll)
        .Static("Update", &M::Update)
        .Static("TestPlanesAABB", [](engine::GameObject* go) { return M::TestPlanesAABB(go); })
        .Static("Clear", &M::Clear)
        .Static("Count", [] { return static_cast<std::int32_t>(M::count()); })
        .Static("NameSummary", &M::NameSummary);
}

// Joins the host's bind step when the library is linked whole.
[[maybe_unused]] const bool registered = (PresentationBindings::Register(), true);

}  // namespace

void PresentationBindings::Register() {
    ScriptBindings::Add("World.Presentation", &PresentationBindings::Bind);
}

void PresentationBindings::Bind(luabind::State& state) {
    BindCameraActive(state);
}

}  // namespace Core
