#pragma once
// Calls of global script functions by dotted name, as the game connections' owners make
// them. They go to the Lua host (LuaClientSLV::CallLuaFunction, which does nothing without a
// running host) unless a caller is installed in its place, as tests do. Main thread.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "luabind/Variant.h"

namespace Solvane::Net {

class TcpGameClient;

class ScriptFunctionCall {
public:
    using Caller =
        std::function<void(const std::string& funcName, std::vector<luabind::Variant> args)>;

    // The script functions fed by the two connections.
    static constexpr std::string_view DATA_IN = "SocketClientLua.DataIn";
    static constexpr std::string_view NET_STATUS = "SocketClientLua.NetStatuHandler";
    static constexpr std::string_view SCENE_DATA_IN = "SocketClientLua.SceneDataIn";
    static constexpr std::string_view SCENE_NET_STATUS = "SocketClientLua.SceneNetStatuHandler";

    // Replaces the Lua host as the target of calls; none puts the Lua host back.
    static void Install(Caller caller);
    static void Call(const std::string& funcName, std::vector<luabind::Variant> args);

    // Sets the connection's two callbacks to call the two functions: the data function
    // with (cmd, body bytes or nil), the status function with (status, err).
    static void Forward(TcpGameClient& tcp, std::string dataInFunction, std::string statusFunction);
};

}  // namespace Solvane::Net
