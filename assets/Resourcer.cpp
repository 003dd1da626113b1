// The asset facade: the split-package gate, the typed getters, instances made at once, plain
// copies, the per-frame step and the reset. Asynchronous instances are in
// ResourcerAsync.cpp, pools and recycling in ResourcerPools.cpp, script bytes and shaders in
// ResourcerScripts.cpp.

#include "assets/Resourcer.h"

#include <algorithm>
#include <cmath>

#include "assets/AssetPathKey.h"
#include "assets/ISplitGate.h"
#include "assets/ResourcerState.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/ObjectTemplate.h"
#include "engine/TextAsset.h"
#include "engine/Time.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "host/core/Engine.h"
#include "host/core/Logger.h"

namespace Core::Utilities {

namespace detail {

// Created on first use and never deleted, so no destructor runs at exit and late callers can still
// reach it.
ResourcerState& State() {
    static ResourcerState* state = new ResourcerState();
    return *state;
}

float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

// Takes out every occurrence, not just one at the end: "Door(Clone)(Clone)" becomes "Door". The
// search restarts from the beginning after each erase, so a marker formed by the joined halves
// goes too. The instance must not be null.
void RemoveClone(engine::GameObject* instance) {
    std::string name = instance->name();
    constexpr std::string_view kClone = "(Clone)";
    for (auto at = name.find(kClone); at != std::string::npos; at = name.find(kClone))
        name.erase(at, kClone.size());
    instance->SetName(std::move(name));
}

}  // namespace detail

namespace {

// Case is kept as given: "gui" and "Main" make "gui/Main".
std::string PathOf(std::string_view type, std::string_view name) {
    std::string path(type);
    path += '/';
    path += name;
    return path;
}

AssetMgr& Cache() {
    return AssetMgr::instance();
}

// Gives back a reference the cache took for a caller that got nothing to hold it by.
void ReleaseUnused(std::string_view path, const AssetMgr::LoadResult& result) {
    if (result.counted && !result.asset)
        Cache().UnLoadAsset(path, true, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The gate

bool Resourcer::_GateOpen(std::string_view path) {
    ISplitGate& gate = ISplitGate::Installed();
    // The path is asked about only while split parts are missing; once all are present, the first
    // test settles it.
    if (gate.AppSplitLoaded() || gate.InAppSource(path))
        return true;
    std::string text = "splitLoad is false and asset not in appSource " + std::string(path) + "\n";
    Logger::LogWarning(text);
    Engine::AddContentToErrorLog(text);
    return false;
}

// A refused path gets a default result without reaching the cache, so callers handle it as they
// handle a load that brought nothing.
AssetMgr::LoadResult Resourcer::_GateLoad(std::string_view path, const std::type_info& kind) {
    if (!_GateOpen(path))
        return {};
    return Cache().Load(path, kind, false);
}

// On refusal the callback runs inside this call, before it returns, so a caller must have its own
// state ready beforehand. An empty callback is skipped there.
void Resourcer::_GateLoadAsync(std::string_view path, const std::type_info& kind,
                               AssetMgr::ResultCallback callback, std::int32_t uid) {
    if (!_GateOpen(path)) {
        if (callback)
            callback({});
        return;
    }
    Cache().LoadAsync(path, kind, std::move(callback), {}, false, uid);
}

// ---------------------------------------------------------------------------------------------
// Typed getters

std::optional<std::string> Resourcer::GetText(std::string_view type, std::string_view name) {
    // The load's reference is given back before returning, so the caller owns a plain copy and has
    // nothing to recycle. No value means no asset came; an empty text asset still gives an empty
    // string.
    const std::string path = PathOf(type, name);
    AssetMgr::LoadResult r = _GateLoad(path, typeid(engine::TextAsset));
    std::optional<std::string> text;
    if (auto* asset = static_cast<engine::TextAsset*>(r.asset))
        text = std::string(asset->text());  // copied before the release may unload it
    if (r.counted)
        Cache().UnLoadAsset(path, true, 1);
    return text;
}

// Works as GetText does, with the raw bytes copied into the result in place of the text.
std::optional<engine::Bytes> Resourcer::GetBytes(std::string_view type, std::string_view name) {
    const std::string path = PathOf(type, name);
    AssetMgr::LoadResult r = _GateLoad(path, typeid(engine::TextAsset));
    std::optional<engine::Bytes> bytes;
    if (auto* asset = static_cast<engine::TextAsset*>(r.asset))
        bytes = asset->bytes();
    // Tests the count and not the asset, so a reference taken by a load that brought no asset is
    // returned as well.
    if (r.counted)
        Cache().UnLoadAsset(path, true, 1);
    return bytes;
}

namespace {

// A getter whose caller keeps the asset after a bundle-only unload; the reference stays
// counted until the caller recycles the path.
template <class T>
T* KeptAfterBundleOnly(const std::string& path, AssetMgr::LoadResult r, bool unload) {
    // Without an asset the caller has nothing to recycle later, so the reference goes back here
    // and the result is null.
    ReleaseUnused(path, r);
    // The form with false drops only the bundle and leaves the count; the form with true and 1
    // gives one reference back.
    if (unload && r.asset)
        Cache().UnLoadAsset(path, false);
    return static_cast<T*>(r.asset);
}

}  // namespace

// Passing false for unload leaves the bundle loaded; the material, animation, controller and audio
// getters have no such choice and always drop it.
engine::Texture* Resourcer::GetTexture(std::string_view type, std::string_view name, bool unload) {
    const std::string path = PathOf(type, name);
    return KeptAfterBundleOnly<engine::Texture>(path, _GateLoad(path, typeid(engine::Texture)),
                                                unload);
}

engine::Material* Resourcer::GetMaterial(std::string_view path) {
    const std::string p(path);
    return KeptAfterBundleOnly<engine::Material>(p, _GateLoad(p, typeid(engine::Material)), true);
}

// The path is fixed around the two names: "hero" and "run" give "animations/hero/animation/run".
// The third argument is ignored.
engine::AnimationClip* Resourcer::GetAnim(std::string_view type, std::string_view name,
                                          std::string_view) {
    const std::string path = "animations/" + std::string(type) + "/animation/" + std::string(name);
    return KeptAfterBundleOnly<engine::AnimationClip>(
        path, _GateLoad(path, typeid(engine::AnimationClip)), true);
}

engine::AnimatorController* Resourcer::GetController(std::string_view path) {
    const std::string p(path);
    return KeptAfterBundleOnly<engine::AnimatorController>(
        p, _GateLoad(p, typeid(engine::AnimatorController)), true);
}

engine::AudioClip* Resourcer::GetAudioClip(std::string_view path) {
    const std::string p(path);
    return KeptAfterBundleOnly<engine::AudioClip>(p, _GateLoad(p, typeid(engine::AudioClip)), true);
}

// Leaves the bundle loaded, unlike the getters above, because _Reuse must instantiate from the
// template before it decides about the bundle. A direct caller holds one counted reference when an
// asset comes back.
engine::ObjectTemplate* Resourcer::GetTemplate(std::string_view type, std::string_view name) {
    const std::string path = PathOf(type, name);
    AssetMgr::LoadResult r = _GateLoad(path, typeid(engine::ObjectTemplate));
    ReleaseUnused(path, r);
    return static_cast<engine::ObjectTemplate*>(r.asset);
}

// ---------------------------------------------------------------------------------------------
// Instances, at once

engine::GameObject* Resourcer::_Reuse(std::string_view type, std::string_view name) {
    // Lowered once so that "GUI" and "gui" share a path prefix and both match the comparison
    // further down. The name keeps its case here.
    const std::string lowerType = LowerAssetPath(type);
    const std::string path = PathOf(lowerType, name);
    // A parked object is returned at once, with no load and no renaming. The cast gives null when
    // nothing is parked or the object is of another kind, and a new instance is made then.
    if (auto* parked = dynamic_cast<engine::GameObject*>(GetForPool(path)))
        return parked;
    engine::ObjectTemplate* original = GetTemplate(lowerType, name);
    if (!original)
        return nullptr;
    engine::GameObject* instance = engine::Instantiate(original);
    if (!instance) {
        // GetTemplate left a counted reference, and there is no instance to carry it, so it goes
        // back here; otherwise the path would stay counted.
        Cache().UnLoadAsset(path, true, 1);
        return nullptr;
    }
    detail::RemoveClone(instance);
    // Done after the copy exists, since instantiating needs the template. Instances of type "gui"
    // keep their bundle loaded.
    if (lowerType != "gui")
        Cache().UnLoadAsset(path, false);
    // Uses the same path string as the load, so the instance is tied to the entry whose reference
    // is still counted.
    AddAssetRef(path, instance);
    return instance;
}

engine::GameObject* Resourcer::Get(std::string_view type, std::string_view name) {
    return Get(type, name, engine::Vector3::zero(), engine::Quaternion::identity());
}

engine::GameObject* Resourcer::Get(std::string_view type, std::string_view name,
                                   const engine::Vector3& position,
                                   const engine::Quaternion& rotation) {
    engine::GameObject* go = _Reuse(type, name);
    if (!go)
        return nullptr;
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation);
    // Leaves the instance at the scene root whatever it hung under before. Scale isn't touched in
    // this form, so a reused object keeps the one it had.
    go->transform()->SetParent(nullptr);
    return go;
}

engine::GameObject* Resourcer::Get(std::string_view type, std::string_view name,
                                   engine::Transform* parent) {
    return Get(type, name, parent, engine::Vector3::zero(), engine::Quaternion::identity(),
               engine::Vector3::one());
}

engine::GameObject* Resourcer::Get(std::string_view type, std::string_view name,
                                   engine::Transform* parent, const engine::Vector3& localPosition,
                                   const engine::Quaternion& localRotation) {
    return Get(type, name, parent, localPosition, localRotation, engine::Vector3::one());
}

engine::GameObject* Resourcer::Get(std::string_view type, std::string_view name,
                                   engine::Transform* parent, const engine::Vector3& localPosition,
                                   const engine::Quaternion& localRotation,
                                   const engine::Vector3& localScale) {
    engine::GameObject* go = _Reuse(type, name);
    if (!go)
        return nullptr;
    engine::Transform* t = go->transform();
    // The parent comes first because the local values are relative to it; set earlier, they would
    // be measured against the old parent. A null parent means the scene root.
    t->SetParent(parent);
    t->SetLocalPosition(localPosition);
    t->SetLocalRotation(localRotation);
    t->SetLocalScale(localScale);
    return go;
}

// Touches no transform: a reused object comes back placed as the pool hands it over.
engine::GameObject* Resourcer::GetPure(std::string_view type, std::string_view name) {
    return _Reuse(type, name);
}

// ---------------------------------------------------------------------------------------------
// Plain copies

engine::GameObject* Resourcer::Clone(const engine::ObjectTemplate* original) {
    // Copies bypass the gate, the cache and the pools. No reference is counted for them, so
    // whoever holds the original must keep its assets loaded while copies are in use.
    return Clone(original, engine::Vector3::zero(), engine::Quaternion::identity());
}

engine::GameObject* Resourcer::Clone(const engine::ObjectTemplate* original,
                                     const engine::Vector3& position,
                                     const engine::Quaternion& rotation) {
    if (!original)
        return nullptr;
    engine::GameObject* copy = engine::Instantiate(original);
    if (!copy)
        return nullptr;
    detail::RemoveClone(copy);
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
    return copy;
}

engine::GameObject* Resourcer::Clone(const engine::ObjectTemplate* original,
                                     engine::Transform* parent) {
    return Clone(original, parent, engine::Vector3::zero(), engine::Quaternion::identity(),
                 engine::Vector3::one());
}

engine::GameObject* Resourcer::Clone(const engine::ObjectTemplate* original,
                                     engine::Transform* parent,
                                     const engine::Vector3& localPosition,
                                     const engine::Quaternion& localRotation) {
    return Clone(original, parent, localPosition, localRotation, engine::Vector3::one());
}

engine::GameObject* Resourcer::Clone(const engine::ObjectTemplate* original,
                                     engine::Transform* parent,
                                     const engine::Vector3& localPosition,
                                     const engine::Quaternion& localRotation,
                                     const engine::Vector3& localScale) {
    if (!original)
        return nullptr;
    engine::GameObject* copy = engine::Instantiate(original);
    if (!copy)
        return nullptr;
    detail::RemoveClone(copy);
    engine::Transform* t = copy->transform();
    // Same order as in Get: parent, then the values relative to it.
    t->SetParent(parent);
    t->SetLocalPosition(localPosition);
    t->SetLocalRotation(localRotation);
    t->SetLocalScale(localScale);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// The per-frame step and the reset

void Resourcer::Step() {
    // One step runs the timers, then starts at most one queued load, then works on waiting
    // instances, and last does the idle check when it is due.
    detail::ResourcerState& state = detail::State();
    if (!state.frameDelayMade) {
        // The facade is stepped from the start of the update flow, before the host sets the
        // frame rate; the rate of that moment is kept.
        const int rate = engine::Application::targetFrameRate();
        // At a rate of 30 this is 1/30 + 0.01, about 0.043 seconds. A frame of 0.1 seconds then
        // gives trunc(2.3) + 1, a delayRate of 3, while a frame shorter than the delay gives 1.
        frameDelay = 1.0f / static_cast<float>(rate) + 0.01f;
        state.frameDelayMade = true;
    }
    const float dt = engine::Time::deltaTime();
    timerHandler(dt);
    // Without a positive target rate frameDelay is negative; the factor stays at least 1.
    delayRate = std::max(1, static_cast<std::int32_t>(std::trunc(dt / frameDelay)) + 1);

    if (!state.queueLoadInfo.empty()) {
        // Slow frames stretch the wait: were loadFrameDelay 2, a delayRate of 3 would let a load
        // start on the sixth counted frame, against the second at a rate of 1.
        ++loadCount;
        if (loadCount >= delayRate * loadFrameDelay) {
            loadCount = 0;
            // The counter is already back at zero, so when the cache is busy the front entry waits
            // a whole interval again, not just one frame.
            if (AssetMgr::instance().loadingCount() < loadingMax) {
                // Taken off the queue before the load starts, because a refused path runs its
                // callback inside the call and that callback may change the queue.
                LoadQueueInfo next = std::move(state.queueLoadInfo.front());
                state.queueLoadInfo.pop_front();
                _GateLoadAsync(next.queueLoadPath, typeid(engine::ObjectTemplate),
                               std::move(next.queueLoadAction), next.queueLoadUID);
            }
        }
    }
    // This is the class's own Instantiate, not the engine function. No frame counter holds it back
    // here.
    if (!state.queueInstancesInfos.empty())
        Instantiate();
    // Counts before comparing, so a checkCacheFrame of 100 runs the check on every hundredth step.
    if (++_checkCacheFrameCount >= checkCacheFrame) {
        _IdleCheck();
        _checkCacheFrameCount = 0;
    }
}

// Drops the facade's own tables and destroys the pool root, but gives no reference back to the
// cache: waiting instance records are simply discarded, unlike in ClearQueueInstance. Scheduled
// recycles, the frame delay and the step counters stay as they are.
void Resourcer::Clear() {
    detail::ResourcerState& state = detail::State();
    if (engine::Transform* root = _instancePool.get())
        engine::Object::Destroy(root->gameObject());
    _instancePool.reset();
    _poolerKey.clear();
    _pooler.clear();
    _cacheUseTimes.clear();
    state.queueLoadInfo.clear();
    state.queueInstancesInfos.clear();
    state.luaBytes.reset();
    state.shaderDict.reset();
    _assets.clear();
}

// Entries here haven't been started, so they hold no cache reference and can just be dropped;
// their callbacks never run. Loads already handed to the cache go on.
void Resourcer::ClearQueueLoad() {
    detail::State().queueLoadInfo.clear();
}

void Resourcer::ClearQueueInstance() {
    // Moved out first, so whatever an unload sets off can't disturb the loop. Each waiting record
    // stands for one counted reference, which goes back below.
    auto waiting = std::move(detail::State().queueInstancesInfos);
    detail::State().queueInstancesInfos.clear();
    for (const LoadInfo& record : waiting)
        Cache().UnLoadAsset(record.path, true, 1);
}

// Empties the table only; no unload is requested for its entries.
void Resourcer::ClearAsset() {
    _assets.clear();
}

// Counts loads not yet started; Step removes an entry before handing it on, so loads in flight are
// not included.
std::size_t Resourcer::queuedLoadCount() {
    return detail::State().queueLoadInfo.size();
}
std::size_t Resourcer::queuedInstanceCount() {
    return detail::State().queueInstancesInfos.size();
}
std::size_t Resourcer::scheduledRecycleCount() {
    return detail::State().delayDestroy.size();
}

}  // namespace Core::Utilities
