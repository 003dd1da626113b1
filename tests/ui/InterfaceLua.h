#pragma once
// A Lua state opened as the host opens it for interface scripts: the standard libraries, the
// engine types, and every registered binding family (the asset and interface families are
// registered first, as linking their libraries whole does).

#include <memory>

#include "assets/AssetBindings.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "ui/UiBindings.h"

namespace ui_testing {

inline std::unique_ptr<luabind::State> MakeInterfaceLua() {
    auto lua = std::make_unique<luabind::State>();
    lua->OpenLibraries();
    luabind::RegisterEngineTypes(*lua);
    Core::AssetBindings::Install();
    UiBindings::Register();
    Core::ScriptBindings::RegisterAll(*lua);
    return lua;
}

}  // namespace ui_testing
