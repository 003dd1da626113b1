// The asset facade's instance references, pools and recycling.
//
// Each entry of _assets owns one reference of its path: it is given back exactly when the
// entry goes (RemoveAssetRef, a released pool, an instance found destroyed); parked instances
// keep their entries.

#include <algorithm>

#include "assets/AssetPathKey.h"
#include "assets/Resourcer.h"
#include "assets/ResourcerState.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "host/core/Engine.h"

namespace Core::Utilities {

namespace {

// Keeps the link between live instances, their asset references and the pools they are parked in.
// A recycled object is looked up by instance id in _assets; its path there names the pool that
// takes it, and the entry stays, so the reference is still held when GetForPool hands the object
// out again. Pools live in three parallel vectors, _poolerKey, _pooler and _cacheUseTimes, which
// must grow and shrink together at the same index. Keys are lowered paths, while _assets keeps
// paths as given.
constexpr std::string_view kPoolRootName = "ResourcerPool";

AssetMgr& Cache() {
    return AssetMgr::instance();
}

// Forgets a destroyed or released instance and gives its reference back; false when it was
// not entered.
bool ForgetInstance(std::int32_t id) {
    // The path is moved out before the erase destroys it, and the entry goes before the release,
    // so a second call for the same id finds nothing and cannot release twice.
    auto it = Resourcer::_assets.find(id);
    if (it == Resourcer::_assets.end())
        return false;
    std::string path = std::move(it->second);
    Resourcer::_assets.erase(it);
    Cache().UnLoadAsset(path, true, 1);
    return true;
}

// Makes the root on first use and again when the old one is destroyed or about to be. Being
// inactive it hides whatever is parked below it, and it outlives scene loads so that parked
// instances do too.
engine::Transform* PoolRoot() {
    if (engine::Transform* root = Resourcer::_instancePool.get())
        if (!root->gameObject()->IsPendingDestroy())
            return root;
    auto* go = engine::GameObject::Create(std::string(kPoolRootName));
    go->SetActive(false);
    engine::Object::DontDestroyOnLoad(go);
    go->transform()->SetPosition({0, -10000, 0});
    Resourcer::_instancePool = go->transform();
    return go->transform();
}

// Without a host the answer is false, so recycling works as usual.
bool Quitting() {
    Engine* host = Engine::instance();
    return host && host->isQuitting();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Instance references

void Resourcer::AddAssetRef(std::string_view path, engine::Object* object) {
    if (!object)
        return;
    // The first entry wins: a second one for the same object is logged and leaves the stored path
    // as it was.
    auto [it, added] = _assets.emplace(object->GetInstanceID(), std::string(path));
    if (!added)
        engine::Log::Error("Resourcer.AddAssetRef: the object '" + object->name() +
                           "' is entered already under " + it->second);
}

void Resourcer::RemoveAssetRef(engine::Object* object) {
    if (object)
        ForgetInstance(object->GetInstanceID());
}

// Works in two passes because ForgetInstance erases from _assets, which must not happen while the
// loop walks it.
void Resourcer::_ReleaseDeadInstances() {
    std::vector<std::int32_t> dead;
    for (const auto& [id, path] : _assets)
        if (!engine::Object::FindObjectFromInstanceID(id))
            dead.push_back(id);
    for (std::int32_t id : dead)
        ForgetInstance(id);
}

// ---------------------------------------------------------------------------------------------
// Recycling

void Resourcer::Recycle(std::string_view path) {
    // The path overloads release references in the cache directly and touch neither pools nor
    // _assets entries.
    Cache().UnLoadAsset(path, true, 1);
}

void Resourcer::Recycle(std::string_view path, std::int32_t num) {
    Cache().UnLoadAsset(path, true, num);
}

void Resourcer::Recycle(std::string_view path, bool full) {
    Cache().UnLoadAsset(path, full, 1);
}

void Resourcer::Recycle(engine::Object* object, bool canPool, bool destroy) {
    // Nothing is parked or destroyed during teardown.
    if (Quitting() || !object || !object->IsAlive())
        return;
    // An object without an entry has no known path and is destroyed instead of parked. The destroy
    // flag counts only when canPool is false; passing false for both drops the reference and
    // leaves the object alive.
    if (canPool) {
        auto it = _assets.find(object->GetInstanceID());
        if (it != _assets.end())
            AddToPool(object, it->second);
        else
            engine::Object::Destroy(object);
        return;
    }
    RemoveAssetRef(object);
    if (destroy)
        engine::Object::Destroy(object);
}

void Resourcer::RecycleDelay(engine::Object* object, float delay, bool canPool) {
    if (!object)
        return;
    auto& schedule = detail::State().delayDestroy;
    const std::int32_t id = object->GetInstanceID();
    // One schedule entry per object: a repeated request is ignored, and the first delay and
    // canPool stay in force.
    if (std::any_of(schedule.begin(), schedule.end(),
                    [id](const auto& entry) { return entry.first.id() == id; }))
        return;
    DelayDestroyInfo info;
    schedule.emplace_back(engine::Handle<engine::Object>(object), info.Init(delay, canPool));
}

void Resourcer::timerHandler(float seconds) {
    auto& schedule = detail::State().delayDestroy;
    if (schedule.empty())
        return;
    // Works from a snapshot of ids and looks each one up again, since Recycle below may change the
    // schedule and invalidate iterators. Objects newly scheduled meanwhile wait for the next call.
    std::vector<std::int32_t> ids;
    ids.reserve(schedule.size());
    for (const auto& entry : schedule)
        ids.push_back(entry.first.id());
    for (std::int32_t id : ids) {
        auto it = std::find_if(schedule.begin(), schedule.end(),
                               [id](const auto& entry) { return entry.first.id() == id; });
        if (it == schedule.end())
            continue;
        // A delay of 1.0 stepped by 0.4 goes to 0.6, 0.2 and -0.2, so the object is recycled on
        // the third call. A delay of zero or less is due at the next call.
        it->second.delay -= seconds;
        if (it->second.delay > 0)
            continue;
        // Handle and flag are copied out because the erase ends the entry's life, and the entry
        // goes first so that the object can be scheduled anew.
        engine::Handle<engine::Object> object = it->first;
        const bool canPool = it->second.canPool;
        schedule.erase(it);
        Recycle(object.get(), canPool);
    }
}

// ---------------------------------------------------------------------------------------------
// Pools

std::int32_t Resourcer::GetCacheIndex(std::string_view key) {
    // Compares exactly, so callers pass the key in the form LowerAssetPath gives. The index holds
    // only until a pool is removed, which shifts those behind it.
    for (std::size_t i = 0; i < _poolerKey.size(); ++i)
        if (_poolerKey[i] == key)
            return static_cast<std::int32_t>(i);
    return -1;
}

engine::Object* Resourcer::GetForPool(std::string_view path) {
    const std::string key = LowerAssetPath(path);
    const std::int32_t index = GetCacheIndex(key);
    if (index < 0)
        return nullptr;
    // Asking counts as use even when the pool turns out empty, which puts off its idle release.
    _cacheUseTimes[index] = detail::Now();
    auto& parked = _pooler[index];
    while (!parked.empty()) {
        // The instance parked last is handed out first. Its _assets entry is left alone, so no new
        // reference is needed.
        engine::Handle<engine::Object> handle = parked.back();
        parked.pop_back();
        engine::Object* object = handle.get();
        if (!object) {
            // Destroyed while parked: its reference goes back with it.
            ForgetInstance(handle.id());
            continue;
        }
        if (key.find("gui/") != std::string::npos) {
            if (auto* go = dynamic_cast<engine::GameObject*>(object)) {
                go->SetActive(false);
                go->SetActive(true);
            }
        }
        return object;
    }
    return nullptr;
}

void Resourcer::AddToPool(engine::Object* object, std::string_view path) {
    if (!object)
        return;
    const std::string key = LowerAssetPath(path);
    std::int32_t index = GetCacheIndex(key);
    if (index < 0) {
        // The pool created first makes room, however recently it was used. With maxNum 128, the
        // 129th path evicts index 0; the new index is taken only after that, since the eviction
        // shifts the rest.
        if (static_cast<std::int32_t>(_poolerKey.size()) >= maxNum && !_poolerKey.empty())
            ClearCache(0);
        _poolerKey.push_back(key);
        _pooler.emplace_back();
        _cacheUseTimes.push_back(detail::Now());
        index = static_cast<std::int32_t>(_poolerKey.size()) - 1;
    } else {
        _cacheUseTimes[index] = detail::Now();
    }
    auto& parked = _pooler[index];
    // Parking one instance twice would hand it out twice.
    const engine::Handle<engine::Object> handle(object);
    if (std::find(parked.begin(), parked.end(), handle) != parked.end())
        return;
    parked.push_back(handle);
    if (auto* go = dynamic_cast<engine::GameObject*>(object))
        go->transform()->SetParent(PoolRoot());
}

void Resourcer::ClearCache(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(_poolerKey.size()))
        return;
    // The pool is taken out of all three vectors before anything is destroyed, so they already
    // match again when the cache is called.
    const std::string key = std::move(_poolerKey[index]);
    std::vector<engine::Handle<engine::Object>> parked = std::move(_pooler[index]);
    _poolerKey.erase(_poolerKey.begin() + index);
    _pooler.erase(_pooler.begin() + index);
    _cacheUseTimes.erase(_cacheUseTimes.begin() + index);
    std::int32_t held = 0;
    for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
        // Looked up by the handle's id, so an instance destroyed while parked still counts. Three
        // entered instances give a single release of 3.
        if (auto entry = _assets.find(it->id()); entry != _assets.end()) {
            _assets.erase(entry);
            ++held;
        }
        engine::Object::Destroy(it->get());
    }
    if (held > 0)
        Cache().UnLoadAsset(key, true, held);
}

void Resourcer::ClearCache(std::string_view key) {
    for (std::size_t i = _poolerKey.size(); i-- > 0;) {
        if (_poolerKey[i] == key) {
            ClearCache(static_cast<std::int32_t>(i));
            return;
        }
    }
}

void Resourcer::ClearCacheAll() {
    // The schedule is emptied first and its objects recycled at once, whatever delay remains. This
    // must precede the pool loop, because recycling may park them in pools that are then cleared.
    auto schedule = std::move(detail::State().delayDestroy);
    detail::State().delayDestroy.clear();
    for (auto it = schedule.rbegin(); it != schedule.rend(); ++it)
        Recycle(it->first.get(), it->second.canPool);
    for (std::size_t i = _poolerKey.size(); i-- > 0;)
        ClearCache(static_cast<std::int32_t>(i));
    _poolerKey.clear();
    _pooler.clear();
    _cacheUseTimes.clear();
}

void Resourcer::_IdleCheck() {
    const float now = detail::Now();
    // Runs backwards because ClearCache removes index i and shifts only later pools, which have
    // been checked already. At a clearCacheTime of 180, a pool idle for exactly 180 stays.
    for (std::size_t i = _poolerKey.size(); i-- > 0;)
        if (now - _cacheUseTimes[i] > clearCacheTime)
            ClearCache(static_cast<std::int32_t>(i));
    // Instances destroyed elsewhere (a scene load, a script) give their references back too.
    _ReleaseDeadInstances();
}

}  // namespace Core::Utilities
