// Host-object userdata: holders, the weak cache, reading objects back.

#include <cxxabi.h>

#include <cstdlib>
#include <string>

#include "luabind/detail/Object.h"

namespace luabind::detail {

namespace {

using SharedBox = BoxWith<std::shared_ptr<void>>;

// A userdata's way of holding its object, kept by a Variant.
class BoxHeld final : public HeldObject {
public:
    // For a shared object owner_ keeps it alive; a borrowed one comes with a null owner, so its
    // lifetime stays with the host.
    BoxHeld(std::shared_ptr<void> owner, void* object, const void* identity, const void* typeKey,
            bool borrowed)
        : owner_(std::move(owner)),
          object_(object),
          identity_(identity),
          typeKey_(typeKey),
          borrowed_(borrowed) {}
    bool Alive() const noexcept override { return true; }
    void Push(lua_State* L) const override {
        // The class is looked up by key in the state being pushed to, and an unregistered one
        // becomes nil.
        const ClassInfo* cls = FindClassByKey(DataOf(L), typeKey_);
        if (!cls) {
            lua_pushnil(L);
        } else if (borrowed_) {
            // The identity goes on the stack as cache key. A hit replaces it with the existing
            // userdata; on a miss it stays there for FinishBox.
            lua_pushlightuserdata(L, const_cast<void*>(identity_));
            if (ReplaceKeyWithCached(L, cls))
                return;
            void* memory = lua_newuserdata(L, sizeof(ObjectBox));
            new (memory) ObjectBox{&kBorrowedOps, object_, identity_, 0};
            FinishBox(L, cls);
        } else {
            PushSharedAs(L, cls, owner_, object_, identity_);
        }
    }

private:
    std::shared_ptr<void> owner_;
    void* object_;
    const void* identity_;
    const void* typeKey_;
    bool borrowed_;
};

bool AlwaysAlive(const ObjectBox*) noexcept {
    return true;
}
bool NeverAlive(const ObjectBox*) noexcept {
    return false;
}
// Lua owns the memory of the box, so just the holder's destructor is run and the box itself is not
// deleted.
void DestroyShared(ObjectBox* box) noexcept {
    static_cast<SharedBox*>(box)->holder.~shared_ptr();
}
void DestroyNothing(ObjectBox*) noexcept {}
std::shared_ptr<const HeldObject> HoldShared(const ObjectBox* box, const ClassInfo* cls) {
    return std::make_shared<BoxHeld>(static_cast<const SharedBox*>(box)->holder, box->object,
                                     box->identity, cls->typeKey, false);
}
std::shared_ptr<const HeldObject> HoldBorrowed(const ObjectBox* box, const ClassInfo* cls) {
    return std::make_shared<BoxHeld>(nullptr, box->object, box->identity, cls->typeKey, true);
}
std::shared_ptr<const HeldObject> HoldNothing(const ObjectBox*, const ClassInfo*) {
    return nullptr;
}

// The demangled name is malloc'ed and has to be freed; on failure name is null, which free
// accepts, and the raw name is used.
std::string Demangle(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && name) ? name : type.name();
    std::free(name);
    return out;
}

void PushCache(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kObjectCacheKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

}  // namespace

const BoxOps kSharedOps{BoxOps::Kind::Shared, &AlwaysAlive, &DestroyShared, &HoldShared, nullptr};
const BoxOps kBorrowedOps{BoxOps::Kind::Borrowed, &AlwaysAlive, &DestroyNothing, &HoldBorrowed,
                          nullptr};
// A box with these ops reports itself dead, and ReplaceKeyWithCached compares against this very
// address to pass over it.
const BoxOps kDestroyedOps{BoxOps::Kind::Borrowed, &NeverAlive, &DestroyNothing, &HoldNothing,
                           nullptr};

void ThrowUnregistered(const std::type_info& type) {
    throw Error("class not registered with the script state: " + Demangle(type));
}

// Answers null for a userdata that is not a box: a foreign metatable has no kClassKey entry, and
// lua_touserdata gives null for the nil found.
ClassInfo* ClassAt(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA)
        return nullptr;
    if (lua_objlen(L, idx) < sizeof(ObjectBox))
        return nullptr;
    if (!lua_getmetatable(L, idx))
        return nullptr;
    lua_pushlightuserdata(L, const_cast<char*>(&kClassKey));
    lua_rawget(L, -2);
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return cls;
}

// Takes the key on top of the stack. A hit leaves the userdata in its place, a miss leaves the
// key.
bool ReplaceKeyWithCached(lua_State* L, const ClassInfo* cls) {
    PushCache(L);
    lua_pushvalue(L, -2);
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        const ClassInfo* cached = ClassAt(L, -1);
        // A box cached as a base of cls is not reused, since it would hide the derived class; the
        // new box then replaces it in the cache.
        if (cached && BoxAt(L, -1)->ops != &kDestroyedOps && Distance(cached, cls) >= 0) {
            lua_replace(L, -3);
            lua_pop(L, 1);
            return true;
        }
    }
    lua_pop(L, 2);
    return false;
}

void FinishBox(lua_State* L, const ClassInfo* cls) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatableRef);
    lua_setmetatable(L, -2);
    PushCache(L);
    // Each copy adds a slot, so the first -3 is the key and the second the userdata. After the
    // store the key is removed and the userdata remains on top.
    lua_pushvalue(L, -3);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_remove(L, -2);
}

void PushSharedAs(lua_State* L, const ClassInfo* cls, std::shared_ptr<void> owner, void* object,
                  const void* identity) {
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    if (ReplaceKeyWithCached(L, cls))
        return;
    void* memory = lua_newuserdata(L, sizeof(SharedBox));
    // The box is constructed before FinishBox attaches the metatable, so no metamethod can meet
    // raw memory.
    new (memory) SharedBox{{&kSharedOps, object, identity, 0}, std::move(owner)};
    FinishBox(L, cls);
}

Fetched FetchObject(lua_State* L, int idx, const ClassInfo* want) {
    int t = lua_type(L, idx);
    if (t == LUA_TNIL || t == LUA_TNONE)
        return {Fetch::Nil};
    // Fast path: a userdata of exactly the wanted class.
    if (t == LUA_TUSERDATA && want && lua_objlen(L, idx) >= sizeof(ObjectBox) &&
        lua_getmetatable(L, idx)) {
        // With the very same metatable no class walk or Upcast is needed, and box->object is
        // already a pointer to the wanted class.
        bool exact = lua_topointer(L, -1) == want->metatable;
        lua_pop(L, 1);
        if (exact) {
            ObjectBox* box = BoxAt(L, idx);
            auto* cls = const_cast<ClassInfo*>(want);
            if (!box->Alive())
                return {Fetch::Dead, nullptr, box, cls};
            return {Fetch::Ok, box->object, box, cls};
        }
    }
    ClassInfo* cls = ClassAt(L, idx);
    if (!cls)
        return {Fetch::NotObject};
    ObjectBox* box = BoxAt(L, idx);
    if (!want)
        return {Fetch::WrongClass, nullptr, box, cls};
    // Dead is reported only when the class would have fitted; otherwise the wrong class is the
    // more useful answer.
    if (!box->Alive())
        return {Distance(cls, want) >= 0 ? Fetch::Dead : Fetch::WrongClass, nullptr, box, cls};
    void* p = Upcast(cls, want, box->object);
    if (!p)
        return {Fetch::WrongClass, nullptr, box, cls};
    return {Fetch::Ok, p, box, cls};
}

// An exact class scores kExact and each unit of distance to a base costs one, so nearer classes
// score higher. Liveness is not checked, so a destroyed object still matches and the failure comes
// up when it is fetched.
int ObjectScore(lua_State* L, int idx, const ClassInfo* want, bool nullable) {
    int t = lua_type(L, idx);
    if (t == LUA_TNIL || t == LUA_TNONE)
        return nullable ? score::kNil : 0;
    if (!want)
        return 0;
    const ClassInfo* cls = ClassAt(L, idx);
    if (!cls)
        return 0;
    int d = Distance(cls, want);
    return d < 0 ? 0 : score::kExact - d;
}

void ThrowFetch(lua_State* L, int idx, const Fetched& f, const std::type_info& want,
                const ClassInfo* wantClass) {
    std::string expected = wantClass ? wantClass->name : Demangle(want) + " (not registered)";
    if (f.status == Fetch::Dead)
        throw DestroyedError();
    throw Error(expected + " expected, got " + TypeNameAt(L, idx));
}

}  // namespace luabind::detail
