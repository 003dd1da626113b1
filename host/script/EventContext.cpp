/*
 * Turns a script value into the key under which the event hub files listeners, and hashes that
 * key; a value that can be no key leaves the context none.
 */
#include "host/script/EventContext.h"

#include "luabind/Lua.h"

namespace Core::Manager {

EventContext EventContext::FromScript(const luabind::Ref& value) {
    EventContext c;
    if (!value.Alive())
        return c;
    switch (value.LuaType()) {
        case LUA_TUSERDATA:
            if (auto key = luabind::ObjectKeyOf(value)) {
                c.key_ = *key;
                // The userdata is held beside the key, but equality and hashing use key_ alone, so
                // this context equals one that host code makes with Of.
                c.keepAlive_ = value;
                return c;
            }
            // A userdata that is no host object, or a destroyed one (then it reads as nil).
            if (value.TypeName() != "userdata")
                return c;
            c.key_ = value;
            return c;
        case LUA_TTABLE:
        case LUA_TFUNCTION:
        case LUA_TTHREAD:
        case LUA_TLIGHTUSERDATA:
            c.key_ = value;
            return c;
        default:
            return c;
    }
}

std::size_t EventContext::Hash() const {
    if (const auto* key = std::get_if<luabind::ObjectKey>(&key_))
        return key->Hash();
    if (const auto* ref = std::get_if<luabind::Ref>(&key_))
        return ref->Hash() ^ 0x9e3779b97f4a7c15ull;
    return 0;
}

}  // namespace Core::Manager
