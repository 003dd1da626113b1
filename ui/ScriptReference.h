#pragma once
// A reference of its own to the script value another reference names, so that two holders
// of one function or table can each dispose theirs without killing the other's. Empty when the
// reference is dead or no state is live. Main thread.

#include "luabind/Ref.h"
#include "luabind/State.h"

namespace Core::Utilities {

template <class R>
R OwnReference(const R& reference) {
    luabind::State* state = luabind::State::Current();
    if (!state || !reference.Alive())
        return R();
    lua_State* L = state->Lua();
    if (!reference.Push(L)) {
        lua_pop(L, 1);
        return R();
    }
    R own = R::FromStack(L, -1);
    lua_pop(L, 1);
    return own;
}

}  // namespace Core::Utilities
