/*
 * Passes the panel's life events to script functions registered under the same names.
 */
#include "host/script/LuaPanel.h"

#include "engine/ComponentRegistry.h"

namespace Core::Common {

namespace {
ENGINE_COMPONENT(LuaPanel, "Core.Common.LuaPanel")
    .Base<LuaBehaviour>()
    .Field("canPool", &LuaPanel::canPool);
}  // namespace

void LuaPanel::OnRecycle() {
    CallByName("OnRecycle");
}

void LuaPanel::DestroyHandling() {
    // Must come before the base step, which empties the function table. A second run, on
    // destruction after quitting, therefore finds no "OnDestroy" to call.
    CallByName("OnDestroy");
    LuaBehaviour::DestroyHandling();
}

void LuaPanel::Start() {
    CallByName("Start");
}

void LuaPanel::OnEnable() {
    CallByName("OnEnable");
}

void LuaPanel::OnDisable() {
    CallByName("OnDisable");
}

}  // namespace Core::Common
