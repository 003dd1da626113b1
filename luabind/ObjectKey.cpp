/*
 * Turns a script reference into the key of the live host object behind it, giving no key when a
 * check on type, state, thread or liveness fails.
 */
#include "luabind/ObjectKey.h"

#include "luabind/detail/Object.h"
#include "luabind/detail/Registry.h"

namespace luabind {

std::optional<ObjectKey> ObjectKeyOf(const Ref& ref) {
    if (ref.LuaType() != LUA_TUSERDATA || !ref.Alive())
        return std::nullopt;
    detail::StateData* data = detail::CurrentData();
    if (!data || !detail::CheckMainThread("ObjectKeyOf"))
        return std::nullopt;
    detail::Entry entry(data);
    lua_State* L = data->L;
    if (!ref.Push(L) || !detail::ClassAt(L, -1))
        return std::nullopt;
    const detail::ObjectBox* box = detail::BoxAt(L, -1);
    if (!box->Alive())
        return std::nullopt;
    ObjectKey key;
    // Fills just one field, as the pointer overload does; equality compares both.
    if (box->ops->kind == detail::BoxOps::Kind::Weak)
        key.handleId = box->id;
    else
        key.address = box->identity;
    return key;
}

}  // namespace luabind
