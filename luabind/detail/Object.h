#pragma once
// Host-object userdata: the box each one holds, pushing objects (once per live object, by a
// weak cache) and reading them back as pointers, shared pointers or handles.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "luabind/Handle.h"
#include "luabind/detail/Registry.h"

namespace luabind::detail {

struct ObjectBox;

// A copy of how a userdata holds its object, safe to keep on any thread (for Variant).
class HeldObject {
public:
    virtual ~HeldObject() = default;
    virtual bool Alive() const noexcept = 0;
    // Pushes the object into the current state (nil when dead or the class is unknown there).
    virtual void Push(lua_State* L) const = 0;
};

struct BoxOps {
    enum class Kind { Shared, Weak, Borrowed } kind;
    bool (*alive)(const ObjectBox*) noexcept;
    void (*destroy)(ObjectBox*) noexcept;
    std::shared_ptr<const HeldObject> (*hold)(const ObjectBox*, const ClassInfo*);
    const void* handleKey;  // TypeKey of the handle type for weak boxes
};

// The payload of every host-object userdata; its class is the userdata's metatable's.
struct ObjectBox {
    const BoxOps* ops;
    void* object;          // typed as the class; valid while Alive()
    const void* identity;  // cache key of shared and borrowed objects
    std::uint64_t id;      // cache key of weak handles
    bool Alive() const noexcept { return ops->alive(this); }
};

template <class Holder>
struct BoxWith : ObjectBox {
    Holder holder;
};

inline ObjectBox* BoxAt(lua_State* L, int idx) {
    return static_cast<ObjectBox*>(lua_touserdata(L, idx));
}

// The class a host object is pushed as: its dynamic type's class when that is registered.
struct Resolved {
    ClassInfo* cls;
    void* object;
    const void* identity;
};

template <class T>
Resolved Resolve(StateData* data, T* p) {
    using U = std::remove_cv_t<T>;
    U* object = const_cast<U*>(p);
    if constexpr (std::is_polymorphic_v<U>) {
        void* mostDerived = dynamic_cast<void*>(object);
        if (typeid(*object) != typeid(U)) {
            auto it = data->classesByType.find(std::type_index(typeid(*object)));
            if (it != data->classesByType.end())
                return {it->second, mostDerived, mostDerived};
        }
        return {FindClass<U>(data), object, mostDerived};
    } else {
        return {FindClass<U>(data), object, object};
    }
}

[[noreturn]] void ThrowUnregistered(const std::type_info& type);

// Cache: with the key on top, pushes the cached userdata in its place and answers true when
// it holds an object of cls or of a class derived from it; else leaves the key.
bool ReplaceKeyWithCached(lua_State* L, const ClassInfo* cls);
// With the key below the new userdata: sets the class's metatable, caches the userdata under
// the key and removes the key, leaving the userdata.
void FinishBox(lua_State* L, const ClassInfo* cls);

extern const BoxOps kSharedOps;
extern const BoxOps kBorrowedOps;
extern const BoxOps kDestroyedOps;  // after __gc: never alive

// Pushes shared ownership of an object typed as cls.
void PushSharedAs(lua_State* L, const ClassInfo* cls, std::shared_ptr<void> owner, void* object,
                  const void* identity);

template <class T>
void PushShared(lua_State* L, const std::shared_ptr<T>& p) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    Resolved r = Resolve(DataOf(L), p.get());
    if (!r.cls)
        ThrowUnregistered(typeid(T));
    PushSharedAs(L, r.cls, std::shared_ptr<void>(p, r.object), r.object, r.identity);
}

template <class T>
void PushBorrowed(lua_State* L, T* p) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    Resolved r = Resolve(DataOf(L), p);
    if (!r.cls)
        ThrowUnregistered(typeid(T));
    lua_pushlightuserdata(L, const_cast<void*>(r.identity));
    if (ReplaceKeyWithCached(L, r.cls))
        return;
    void* memory = lua_newuserdata(L, sizeof(ObjectBox));
    new (memory) ObjectBox{&kBorrowedOps, r.object, r.identity, 0};
    FinishBox(L, r.cls);
}

template <class H>
struct WeakOps;

template <class H>
class HandleHeld final : public HeldObject {
public:
    explicit HandleHeld(H handle) : handle_(std::move(handle)) {}
    bool Alive() const noexcept override { return HandleTraits<H>::Get(handle_) != nullptr; }
    void Push(lua_State* L) const override;

private:
    H handle_;
};

template <class H>
struct WeakOps {
    using Box = BoxWith<H>;
    static bool Alive(const ObjectBox* box) noexcept {
        return HandleTraits<H>::Get(static_cast<const Box*>(box)->holder) != nullptr;
    }
    static void Destroy(ObjectBox* box) noexcept { static_cast<Box*>(box)->holder.~H(); }
    static std::shared_ptr<const HeldObject> Hold(const ObjectBox* box, const ClassInfo*) {
        return std::make_shared<HandleHeld<H>>(static_cast<const Box*>(box)->holder);
    }
    static inline const BoxOps ops{BoxOps::Kind::Weak, &Alive, &Destroy, &Hold, TypeKey<H>()};
};

template <class H>
void PushHandle(lua_State* L, const H& handle) {
    static_assert(alignof(BoxWith<H>) <= alignof(std::max_align_t) && alignof(H) <= 8,
                  "Lua aligns userdata to 8 bytes; the handle needs more");
    auto* target = HandleTraits<H>::Get(handle);
    if (!target) {
        lua_pushnil(L);
        return;
    }
    Resolved r = Resolve(DataOf(L), target);
    if (!r.cls)
        ThrowUnregistered(typeid(*target));
    std::uint64_t id = HandleTraits<H>::Id(handle);
    lua_pushnumber(L, static_cast<lua_Number>(id));
    if (ReplaceKeyWithCached(L, r.cls))
        return;
    void* memory = lua_newuserdata(L, sizeof(BoxWith<H>));
    new (memory) BoxWith<H>{{&WeakOps<H>::ops, r.object, nullptr, id}, handle};
    FinishBox(L, r.cls);
}

template <class H>
void HandleHeld<H>::Push(lua_State* L) const {
    PushHandle(L, handle_);
}

template <class T>
class SharedHeld final : public HeldObject {
public:
    explicit SharedHeld(std::shared_ptr<T> p) : p_(std::move(p)) {}
    bool Alive() const noexcept override { return p_ != nullptr; }
    void Push(lua_State* L) const override { PushShared(L, p_); }

private:
    std::shared_ptr<T> p_;
};

// Reading an object argument.
enum class Fetch { Ok, Nil, Dead, NotObject, WrongClass };
struct Fetched {
    Fetch status = Fetch::Nil;
    void* object = nullptr;  // typed as the wanted class when Ok
    ObjectBox* box = nullptr;
    ClassInfo* cls = nullptr;
};
Fetched FetchObject(lua_State* L, int idx, const ClassInfo* want);
// Score of the value at idx for an object parameter of class want.
int ObjectScore(lua_State* L, int idx, const ClassInfo* want, bool nullable);
// The text for a failed fetch: "Transform expected, got number".
[[noreturn]] void ThrowFetch(lua_State* L, int idx, const Fetched& f, const std::type_info& want,
                             const ClassInfo* wantClass);

// Error thrown for a call on a destroyed object; the message is "object destroyed".
class DestroyedError : public Error {
public:
    DestroyedError() : Error("object destroyed") {}
};

// The class wanted for T, registered in the state of L (null when not registered).
template <class T>
const ClassInfo* WantClass(lua_State* L) {
    return FindClass<std::remove_cv_t<T>>(DataOf(L));
}

template <class T>
T* GetPointer(lua_State* L, int idx) {
    const ClassInfo* want = WantClass<T>(L);
    Fetched f = FetchObject(L, idx, want);
    if (f.status == Fetch::Ok)
        return static_cast<T*>(f.object);
    if (f.status == Fetch::Nil || f.status == Fetch::Dead)
        return nullptr;
    ThrowFetch(L, idx, f, typeid(T), want);
}

template <class T>
T& GetReference(lua_State* L, int idx) {
    const ClassInfo* want = WantClass<T>(L);
    Fetched f = FetchObject(L, idx, want);
    if (f.status == Fetch::Ok)
        return *static_cast<T*>(f.object);
    if (f.status == Fetch::Dead)
        throw DestroyedError();
    ThrowFetch(L, idx, f, typeid(T), want);
}

template <class T>
std::shared_ptr<T> GetShared(lua_State* L, int idx) {
    const ClassInfo* want = WantClass<T>(L);
    Fetched f = FetchObject(L, idx, want);
    if (f.status == Fetch::Nil || f.status == Fetch::Dead)
        return nullptr;
    if (f.status != Fetch::Ok)
        ThrowFetch(L, idx, f, typeid(T), want);
    if (f.box->ops->kind != BoxOps::Kind::Shared)
        throw Error(f.cls->name + " is not held by shared ownership");
    auto* box = static_cast<BoxWith<std::shared_ptr<void>>*>(f.box);
    return std::shared_ptr<T>(box->holder, static_cast<T*>(f.object));
}

template <class H>
H GetHandle(lua_State* L, int idx) {
    using Target = std::remove_cv_t<typename HandleTraits<H>::Target>;
    const ClassInfo* want = WantClass<Target>(L);
    Fetched f = FetchObject(L, idx, want);
    if (f.status == Fetch::Nil || f.status == Fetch::Dead)
        return H{};
    if (f.status != Fetch::Ok)
        ThrowFetch(L, idx, f, typeid(Target), want);
    if (f.box->ops == &WeakOps<H>::ops)
        return static_cast<BoxWith<H>*>(f.box)->holder;
    if constexpr (HandleFromPointer<H>) {
        return HandleTraits<H>::FromPointer(static_cast<Target*>(f.object));
    } else {
        throw Error(f.cls->name + " is not held by this handle type");
    }
}

// Pushes a raw pointer a host function returned: by handle when the type has one, by shared
// ownership when the object is owned by a shared_ptr; other raw pointers are refused at
// compile time (use Borrowed<T> for objects that outlive the state).
template <class T>
void PushPointer(lua_State* L, T* p) {
    using U = std::remove_cv_t<T>;
    if constexpr (HasHandle<U>) {
        using H = typename HandleFor<U>::type;
        if (!p) {
            lua_pushnil(L);
            return;
        }
        PushHandle(L, HandleTraits<H>::FromPointer(const_cast<U*>(p)));
    } else if constexpr (requires(U * q) { q->weak_from_this(); }) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        auto shared = const_cast<U*>(p)->weak_from_this().lock();
        if (!shared)
            throw Error("object is not owned by a shared_ptr; push it as Borrowed");
        PushShared(L, std::shared_ptr<U>(shared, const_cast<U*>(p)));
    } else {
        static_assert(sizeof(U) == 0,
                      "raw pointers travel only by handle (HandleFor), shared ownership "
                      "(enable_shared_from_this) or Borrowed<T>");
    }
}

}  // namespace luabind::detail
