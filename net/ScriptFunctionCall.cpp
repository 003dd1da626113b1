/*
 * Routes calls of named script functions to one shared target: the installed caller if there is
 * one, otherwise the Lua host. Forward puts a connection's two callbacks on that same path. The
 * target is looked up at each call, so a later Install also redirects connections that were
 * forwarded before it.
 */
#include "net/ScriptFunctionCall.h"

#include <mutex>
#include <utility>

#include "host/script/LuaClientSLV.h"
#include "net/TcpGameClient.h"

namespace Solvane::Net {

namespace {

struct CallerSlot {
    std::mutex mutex;
    ScriptFunctionCall::Caller caller;
};

CallerSlot& Slot() {
    static CallerSlot slot;
    return slot;
}

}  // namespace

void ScriptFunctionCall::Install(Caller caller) {
    auto& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.caller = std::move(caller);
}

void ScriptFunctionCall::Call(const std::string& funcName, std::vector<luabind::Variant> args) {
    Caller caller;
    {
        auto& slot = Slot();
        std::lock_guard lock(slot.mutex);
        caller = slot.caller;  // called outside the lock: a script may install another
    }
    if (caller) {
        caller(funcName, std::move(args));
        return;
    }
    // Resizing also cuts: a tenth argument and beyond are dropped. With two arguments, args[2] to
    // args[8] are default-made here, so the fixed indexes below stay in range.
    args.resize(9);  // CallLuaFunction's nine arguments; missing ones arrive as nil
    LuaClientSLV::CallLuaFunction(funcName, args[0], args[1], args[2], args[3], args[4], args[5],
                                  args[6], args[7], args[8]);
}

void ScriptFunctionCall::Forward(TcpGameClient& tcp, std::string dataInFunction,
                                 std::string statusFunction) {
    tcp.dataInCallBack = [name = std::move(dataInFunction)](std::int32_t cmd,
                                                            const std::optional<Bytes>& body) {
        std::vector<luabind::Variant> args;
        args.emplace_back(cmd);
        // A missing body becomes nil, but a present body of zero bytes is still passed as bytes.
        args.push_back(body ? luabind::Variant(*body) : luabind::Variant());
        Call(name, std::move(args));
    };
    tcp.netStatuCallBack = [name = std::move(statusFunction)](const std::string& status,
                                                              const std::string& err) {
        Call(name, {luabind::Variant(status), luabind::Variant(err)});
    };
}

}  // namespace Solvane::Net
