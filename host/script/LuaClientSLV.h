#pragma once
// The Lua host: the scene component that owns the process's script state. The host component
// (Engine) adds it by name at start-up and at each restart, and destroys it at once when the
// game is cleared.
//
// Waking, on top of the binding layer's steps: installs LuaLoadFileSLV as the script reader,
// opens the JSON modules "cjson" and "cjson.safe" after the base libraries, registers the
// host's script classes and LuaBindEx after the engine types, runs "Common/Global.lua" before
// "Main.lua", and calls Main(debugFlg) with the settings component's debug flag.
// Teardown: calls "DisposeGame", stops and destroys the loop component, then the base
// teardown (the scripts' OnApplicationQuit, the state disposed), then tells the teardown
// listeners, so that host objects holding script functions can let them go.
//
// CallLuaFunction and InvokeFunction call global script functions by dotted name
// ("SocketClientLua.DataIn"); without a running host or such a function they do nothing.
// Main thread only.

#include <string_view>

#include "host/core/Multicast.h"
#include "luabind/ScriptHost.h"
#include "luabind/Variant.h"

class LuaClientSLV : public luabind::ScriptHost {
public:
    using Variant = luabind::Variant;

    // The running Lua host, or null.
    static LuaClientSLV* Instance();

    // Calls the function with nine arguments (none arrives as nil); the result is dropped.
    static void CallLuaFunction(std::string_view funcName, const Variant& a1 = {},
                                const Variant& a2 = {}, const Variant& a3 = {},
                                const Variant& a4 = {}, const Variant& a5 = {},
                                const Variant& a6 = {}, const Variant& a7 = {},
                                const Variant& a8 = {}, const Variant& a9 = {});
    // Calls the function with three arguments and answers its first result (none without a
    // host, a function or a result).
    static Variant InvokeFunction(std::string_view funcName, const Variant& a1 = {},
                                  const Variant& a2 = {}, const Variant& a3 = {});

    // Called once at the end of each teardown of the running host.
    static Solvane::Utils::Multicast<>& tearDownListeners();

protected:
    luabind::HostSettings Settings() const override;
    std::shared_ptr<luabind::ScriptReader> InitLoader() override;
    void OpenLibs() override;
    void CallMain() override;
    void StartMain() override;
    void Bind() override;
    void TearDown() override;
};
