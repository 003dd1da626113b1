#pragma once
// A script function held by a host object (Engine's pause, quit and focus functions): the
// holder owns it and disposes it.

#include "host/core/HostLinks.h"
#include "luabind/Ref.h"
#include "luabind/Stack.h"

namespace Core {

class ScriptFunction final : public IScriptFunction {
public:
    explicit ScriptFunction(luabind::Function function) : function_(std::move(function)) {}

    bool IsAlive() const override { return function_.Alive(); }
    void CallWithBool(bool flag) override { function_.Call(flag); }
    void Dispose() override { function_.Dispose(); }

    const luabind::Function& function() const { return function_; }

private:
    luabind::Function function_;
};

}  // namespace Core
