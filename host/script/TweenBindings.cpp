// Script registration of the tween facade (LuaTween), the library's tween objects (Tween)
// and the grid settings component (LuaAsynPhalanx). Script callbacks held by a tween are
// released when it completes or is killed; a callback whose script state is gone is never
// called.

#include <optional>
#include <vector>

#include "engine/Transform.h"
#include "host/script/LuaAsynPhalanx.h"
#include "host/script/LuaTween.h"
#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"
#include "luabind/EngineTypes.h"
#include "luabind/Ref.h"

namespace Core {

namespace {

using TweenPtr = std::shared_ptr<tween::Tween>;

// The lambda holds its own copy of the function object, so the callback does not depend on the
// caller's reference staying in scope. The completion passes no arguments to the script.
std::function<void()> Completion(const luabind::Function& fn) {
    return [fn] { fn.Call(); };
}

// OnComplete returns the tween itself, so scripts can chain calls on it. That uses
// shared_from_this, which needs a tween owned by a shared pointer. Kill without an argument counts
// as false, and the three properties have no setter, so scripts can only read them.
void RegisterTween(luabind::State& state) {
    luabind::Class<tween::Tween>(state, "Tween")
        .Method("OnComplete",
                [](tween::Tween& t, const luabind::Function& fn) {
                    t.OnComplete(Completion(fn));
                    return t.shared_from_this();
                })
        .Method("Kill", [](tween::Tween& t,
                           std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
        .Property("isActive", &tween::Tween::isActive)
        .Property("isComplete", &tween::Tween::isComplete)
        .Property("duration", &tween::Tween::duration);
}

// Most members are bound directly to LuaTween; lambdas stand in where a script function must
// become a C++ callback or an argument may be left out. OnComplete here returns nothing, unlike
// the method on Tween, so it cannot be chained.
void RegisterLuaTween(luabind::State& state) {
    luabind::Class<LuaTween>(state, "LuaTween")
        .Static("DOMove", &LuaTween::DOMove)
        .Static("DOLocalMove", &LuaTween::DOLocalMove)
        .Static("DOLocalMoveY", &LuaTween::DOLocalMoveY)
        .Static("DOScale", &LuaTween::DOScale)
        .Static("DOJump", &LuaTween::DOJump)
        .Static("DoLocalRotate", &LuaTween::DoLocalRotate)
        .Static("DOFloat",
                [](const luabind::Function& fn, float from, float to, float duration) {
                    // Captured by copy, because the setter is called with values after this
                    // binding has returned; each call hands the script one number.
                    return LuaTween::DOFloat([fn](float v) { fn.Call(v); }, from, to, duration);
                })
        .Static("OnComplete",
                [](const TweenPtr& t, const luabind::Function& fn) {
                    LuaTween::OnComplete(t, Completion(fn));
                })
        .Static("DOKill", [](engine::Component* c, std::optional<bool> complete) {
            // A missing flag means false, as in Tween's Kill, and DOKill's result goes back to the
            // script.
            return LuaTween::DOKill(c, complete.value_or(false));
        });
}

// The base class lets scripts use the object as a MonoBehaviour. "template" is a C++ keyword, so
// the script property of that name maps to the field template_. The items getter returns a copy of
// the list: adding to it in a script changes nothing on the component until the list is assigned
// back, and that assignment replaces the whole list.
void RegisterLuaAsynPhalanx(luabind::State& state) {
    using Items = std::vector<engine::Handle<engine::GameObject>>;
    luabind::Class<LuaAsynPhalanx, luabind::Bases<engine::MonoBehaviour>>(state, "LuaAsynPhalanx")
        .Field("maxRows", &LuaAsynPhalanx::maxRows)
        .Field("maxColumns", &LuaAsynPhalanx::maxColumns)
        .Field("isRowFirst", &LuaAsynPhalanx::isRowFirst)
        .Property(
            "template", [](const LuaAsynPhalanx& p) { return p.template_; },
            [](LuaAsynPhalanx& p, engine::GameObject* go) { p.template_ = go; })
        .Field("spacing", &LuaAsynPhalanx::spacing)
        .Field("firstCount", &LuaAsynPhalanx::firstCount)
        .Field("asynCount", &LuaAsynPhalanx::asynCount)
        .Field("asynTime", &LuaAsynPhalanx::asynTime)
        .Property(
            "items", [](const LuaAsynPhalanx& p) { return p.items; },
            [](LuaAsynPhalanx& p, const Items& items) { p.items = items; });
}

}  // namespace

// Tween is registered ahead of LuaTween, whose OnComplete takes such an object from the script.
void ScriptBindings::RegisterTweens(luabind::State& state) {
    RegisterTween(state);
    RegisterLuaTween(state);
    RegisterLuaAsynPhalanx(state);
}

}  // namespace Core
