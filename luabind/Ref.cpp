// References to script values: ownership, liveness by generation, identity.

#include "luabind/Ref.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "luabind/State.h"
#include "luabind/detail/Object.h"
#include "luabind/detail/Registry.h"

namespace luabind {
namespace detail {

namespace {
// References dropped on other threads, released by the next main-thread entry.
std::mutex g_releaseMutex;
// Each entry pairs a state's generation with a registry slot, since a slot number means nothing
// outside its own state.
std::vector<std::pair<std::uint64_t, int>> g_releases;
// Lets DrainReleases skip the mutex when nothing is queued; it changes only under the mutex, so it
// stays in step with the list.
std::atomic<bool> g_hasReleases{false};
}  // namespace

struct RefCore {
    std::uint64_t generation = 0;
    int ref = LUA_NOREF;
    const void* identity = nullptr;  // the table, function or userdata; null for others
    int luaType = LUA_TNIL;
    std::string className;  // host objects only
    std::atomic<bool> disposed{false};

    ~RefCore() { Release(); }

    // Gives back the registry slot at most once: the exchange lets only the first caller through,
    // so Dispose followed by the destructor cannot free a slot that luaL_ref may have handed out
    // again.
    void Release() noexcept {
        if (disposed.exchange(true))
            return;
        // A slot of an older generation went away with its state's registry, so there is nothing
        // to unref.
        if (ref == LUA_NOREF || generation != State::CurrentGeneration())
            return;
        if (engine::Log::OnMainThread()) {
            StateData* data = CurrentData();
            if (data && data->generation == generation)
                luaL_unref(data->L, LUA_REGISTRYINDEX, ref);
            return;
        }
        // Other threads must not touch the Lua state, so they queue the slot; the catch keeps this
        // noexcept.
        try {
            std::lock_guard lock(g_releaseMutex);
            g_releases.emplace_back(generation, ref);
            g_hasReleases.store(true, std::memory_order_release);
        } catch (...) {
            // Out of memory: the slot stays taken until the state closes.
        }
    }
};

void DrainReleases(StateData* data) {
    if (!g_hasReleases.load(std::memory_order_acquire))
        return;
    // Swapping keeps the lock short: the unrefs run after it is freed, and a release queued
    // meanwhile sets the flag again for the next drain.
    std::vector<std::pair<std::uint64_t, int>> pending;
    {
        std::lock_guard lock(g_releaseMutex);
        pending.swap(g_releases);
        g_hasReleases.store(false, std::memory_order_release);
    }
    // Slot 7 of generation 1 is skipped in generation 2, where slot 7 may hold an unrelated value.
    for (const auto& [generation, ref] : pending)
        if (generation == data->generation)
            luaL_unref(data->L, LUA_REGISTRYINDEX, ref);
}

StateData* LiveRefData(const RefCore* core) {
    if (!core || core->disposed.load(std::memory_order_acquire))
        return nullptr;
    if (!CheckMainThread("script reference"))
        return nullptr;
    StateData* data = CurrentData();
    if (!data || data->generation != core->generation)
        return nullptr;
    return data;
}

// Checks nothing itself: call it only after LiveRefData returned non-null for this core.
void PushRefValue(lua_State* L, const RefCore* core) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->ref);
}

}  // namespace detail

Ref Ref::FromStack(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TNIL || t == LUA_TNONE)
        return Ref();
    if (!detail::CheckMainThread("Ref::FromStack"))
        return Ref();
    // The allocation and the name copy come before luaL_ref, so an exception there cannot leak a
    // slot.
    auto core = std::make_shared<detail::RefCore>();
    core->generation = detail::DataOf(L)->generation;
    core->luaType = t;
    core->identity = lua_topointer(L, idx);
    if (const detail::ClassInfo* cls = detail::ClassAt(L, idx))
        core->className = cls->name;
    // luaL_ref pops this copy, leaving the caller's stack as it was.
    lua_pushvalue(L, idx);
    core->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return Ref(std::move(core));
}

bool Ref::Alive() const {
    return core_ && !core_->disposed.load(std::memory_order_acquire) &&
           core_->generation == State::CurrentGeneration();
}

void Ref::Dispose() {
    if (core_)
        core_->Release();
}

int Ref::LuaType() const {
    return core_ ? core_->luaType : LUA_TNIL;
}

std::string Ref::TypeName() const {
    if (!core_)
        return "nil";
    if (!core_->className.empty())
        return core_->className;
    switch (core_->luaType) {
        case LUA_TBOOLEAN:
            return "boolean";
        case LUA_TNUMBER:
            return "number";
        case LUA_TSTRING:
            return "string";
        case LUA_TTABLE:
            return "table";
        case LUA_TFUNCTION:
            return "function";
        case LUA_TUSERDATA:
            return "userdata";
        case LUA_TTHREAD:
            return "thread";
        case LUA_TLIGHTUSERDATA:
            return "userdata";
        default:
            return "nil";
    }
}

std::uint64_t Ref::Generation() const {
    return core_ ? core_->generation : 0;
}

// Pushes exactly one value either way, so callers can pop without looking at the result. L must
// belong to the reference's own state, since the slot is looked up in L's registry.
bool Ref::Push(lua_State* L) const {
    if (!core_ || core_->disposed.load() || detail::DataOf(L)->generation != core_->generation ||
        core_->generation != State::CurrentGeneration()) {
        lua_pushnil(L);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, core_->ref);
    return true;
}

bool Ref::operator==(const Ref& other) const {
    if (!core_ || !other.core_)
        return core_ == other.core_;
    if (core_->generation != other.core_->generation)
        return false;
    // Two references taken separately from one table have different cores but the same identity,
    // so they are equal. Two taken separately from the number 5 have no identity and differ;
    // copies of one reference share its core and match.
    if (core_->identity || other.core_->identity)
        return core_->identity == other.core_->identity;
    return core_ == other.core_;
}

std::size_t Ref::Hash() const {
    if (!core_)
        return 0;
    // Mirrors operator==, so equal references hash alike.
    const void* key = core_->identity ? core_->identity : static_cast<const void*>(core_.get());
    return std::hash<const void*>()(key) ^ (std::hash<std::uint64_t>()(core_->generation) << 1);
}

Function Function::FromStack(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TFUNCTION)
        return Function();
    return Function(Ref::FromStack(L, idx));
}

Table Table::FromStack(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TTABLE)
        return Table();
    return Table(Ref::FromStack(L, idx));
}

int Table::Length() const {
    detail::StateData* data = detail::LiveRefData(core_.get());
    if (!data)
        return 0;
    detail::Entry entry(data);
    detail::PushRefValue(data->L, core_.get());
    return static_cast<int>(lua_objlen(data->L, -1));
}

}  // namespace luabind
