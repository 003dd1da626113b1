// Script registration of ticks: scripts make ticks (which register themselves and do
// nothing) and switch existing ones off or pause them.

#include "host/core/Tick.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"

namespace Core {

void ScriptBindings::RegisterTick(luabind::State& state) {
    using Solvane::Utils::Tick;
    luabind::Class<Tick>(state, "Solvane.Utils.Tick")
        .Constructor<>()
        .Method("Update", &Tick::Update)
        .Field("isValid", &Tick::isValid)
        .Field("isPause", &Tick::isPause);
}

}  // namespace Core
