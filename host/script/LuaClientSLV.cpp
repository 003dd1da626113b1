/*
 * Fills in the steps of the base script host with this program's reader, modules, bindings and
 * start scripts. The static calls reach the running host through Instance and give up quietly when
 * there is no host or it has no state.
 */
#include "host/script/LuaClientSLV.h"

#include "engine/ComponentRegistry.h"
#include "host/core/GameConfig.h"
#include "host/script/LuaBindEx.h"
#include "host/script/LuaConst.h"
#include "host/script/LuaLoadFileSLV.h"
#include "host/script/ScriptBindings.h"
#include "luabind/LoopBehaviour.h"
#include "luabind/State.h"

namespace {
ENGINE_COMPONENT(LuaClientSLV, "LuaClientSLV");
}  // namespace

LuaClientSLV* LuaClientSLV::Instance() {
    // The cast also gives null when the current host is of another class.
    return dynamic_cast<LuaClientSLV*>(luabind::ScriptHost::Current());
}

void LuaClientSLV::CallLuaFunction(std::string_view funcName, const Variant& a1, const Variant& a2,
                                   const Variant& a3, const Variant& a4, const Variant& a5,
                                   const Variant& a6, const Variant& a7, const Variant& a8,
                                   const Variant& a9) {
    LuaClientSLV* host = Instance();
    luabind::State* state = host ? host->state() : nullptr;
    if (!state)
        return;
    // A missing function is logged by the binding layer; a failing one too.
    state->Call(funcName, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}

luabind::Variant LuaClientSLV::InvokeFunction(std::string_view funcName, const Variant& a1,
                                              const Variant& a2, const Variant& a3) {
    LuaClientSLV* host = Instance();
    luabind::State* state = host ? host->state() : nullptr;
    if (!state)
        return {};
    // A call that yields no value is turned into none, so callers needn't tell the two apart.
    return state->Invoke<Variant>(funcName, a1, a2, a3).value_or(Variant());
}

luabind::HostSettings LuaClientSLV::Settings() const {
    return LuaConst::Settings();
}

std::shared_ptr<luabind::ScriptReader> LuaClientSLV::InitLoader() {
    return LuaLoadFileSLV::Instance();
}

void LuaClientSLV::OpenLibs() {
    ScriptHost::OpenLibs();
    state()->Preload(luabind::Module::Cjson);
    state()->Preload(luabind::Module::CjsonSafe);
}

// Main is looked up first because calling a missing function would be logged. Without a settings
// component it receives false.
void LuaClientSLV::CallMain() {
    luabind::State* s = state();
    if (!s || !s->HasFunction("Main"))
        return;
    const GameConfig* config = GameConfig::instance();
    s->Call("Main", config ? config->debugFlg : false);
}

// Global.lua has to run before the base step, which goes on to the main script, so that what it
// defines is there by then.
void LuaClientSLV::StartMain() {
    if (luabind::State* s = state())
        s->DoFile("Common/Global.lua");
    ScriptHost::StartMain();
}

void LuaClientSLV::Bind() {
    ScriptHost::Bind();
    Core::ScriptBindings::RegisterAll(*state());
    LuaBindEx::Bind(*state());
}

void LuaClientSLV::TearDown() {
    if (!IsCurrent())
        return;  // a refused newcomer leaves the running host alone
    // The order matters: DisposeGame needs the script state, which the base teardown disposes. The
    // listeners come last, when scripts can no longer be called through this host.
    CallLuaFunction("DisposeGame");
    DestroyLoop();
    ScriptHost::TearDown();
    tearDownListeners().Invoke();
}

Solvane::Utils::Multicast<>& LuaClientSLV::tearDownListeners() {
    // One list serves the whole process, created on first use, so it belongs to no single host and
    // outlives a restart.
    static Solvane::Utils::Multicast<> listeners;
    return listeners;
}
