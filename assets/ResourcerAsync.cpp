// The asset facade's asynchronous instances: template loads wait in the load queue (started
// while the cache has fewer than loadingMax loads in flight), loaded templates wait in the
// instance queue (one instantiation per throttle interval), and removal by request id.

#include <algorithm>
#include <limits>

#include "assets/AssetPathKey.h"
#include "assets/Resourcer.h"
#include "assets/ResourcerState.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/ObjectTemplate.h"

namespace Core::Utilities {

namespace {

// Serves a request for an instance from the pool at once, or sends it as a record through two
// queues. On a pool miss the record rides inside the load's answer, which moves it to the instance
// queue once the template has arrived; Instantiate later takes one record at a time from there.
// The reference gained by the load travels with the record and ends up in _assets with the
// finished instance. A record that fails or is cancelled while holding that reference gives it
// back, so a change to one step must keep the handover whole.
constexpr std::string_view kSkillEffectType = "Effect/SkillEffect";
constexpr std::string_view kEffectNodeControl = "EffectNodeControl";

AssetMgr& Cache() {
    return AssetMgr::instance();
}

// The effect hook: a skill effect gets the effect replay component when it has none (the
// class joins the registry with the effects; without it there is nothing to add).
void EffectLoadComplete(engine::GameObject* go) {
    if (!go || !engine::ComponentRegistry::Find(kEffectNodeControl))
        return;
    if (!go->GetComponent(kEffectNodeControl))
        go->AddComponent(kEffectNodeControl);
}

// Only the first folder counts, compared in lower case: "GUI/Main" yields "gui" and matches,
// "ui/gui/Main" yields "ui" and does not. Without a slash the whole path is compared.
bool IsInterfacePath(std::string_view path) {
    const std::string lower = LowerAssetPath(path.substr(0, path.find('/')));
    return lower == "gui";
}

}  // namespace

// Counts up from 1 and starts again at 1 after the largest 32-bit value, so the count does not run
// into -1, which stands for "no request".
std::int32_t Resourcer::GetUID() {
    _uid = _uid == std::numeric_limits<std::int32_t>::max() ? 1 : _uid + 1;
    return _uid;
}

AssetMgr::ResultCallback Resourcer::_TemplateAnswer(std::string path, TemplateCallback onComplete) {
    return [path = std::move(path),
            onComplete = std::move(onComplete)](const AssetMgr::LoadResult& r) {
        // A caller that gets no template holds no reference.
        if (r.counted && !r.asset)
            Cache().UnLoadAsset(path, true, 1);
        if (onComplete)
            onComplete(static_cast<engine::ObjectTemplate*>(r.asset));
    };
}

std::int32_t Resourcer::_QueueTemplateLoad(std::string path, AssetMgr::ResultCallback action,
                                           std::int32_t uid) {
    // A queued entry has not reached the gate or the cache yet and holds no reference, which is
    // why RemoveAsync can simply drop it.
    if (useQueueLoad) {
        LoadQueueInfo queued;
        queued.queueLoadPath = std::move(path);
        queued.queueLoadAction = std::move(action);
        queued.queueLoadUID = uid;
        detail::State().queueLoadInfo.push_back(std::move(queued));
    } else {
        _GateLoadAsync(path, typeid(engine::ObjectTemplate), std::move(action), uid);
    }
    return uid;
}

std::int32_t Resourcer::GetTemplateAsync(std::string_view type, std::string_view name,
                                         TemplateCallback onComplete, std::int32_t uid) {
    std::string path = std::string(type) + "/" + std::string(name);
    // A caller may pass its own id to several loads; one RemoveAsync with that id then drops them
    // all.
    if (uid == -1)
        uid = GetUID();
    // The answer takes a copy of the path, so it must be built before the path is moved away in
    // the next call.
    AssetMgr::ResultCallback answer = _TemplateAnswer(path, std::move(onComplete));
    return _QueueTemplateLoad(std::move(path), std::move(answer), uid);
}

std::int32_t Resourcer::GetAsync(std::string_view type, std::string_view name,
                                 ObjectCallback onComplete) {
    return GetAsync(type, name, nullptr, engine::Vector3::zero(), engine::Quaternion::identity(),
                    engine::Vector3::one(), std::move(onComplete));
}

std::int32_t Resourcer::GetAsync(std::string_view type, std::string_view name,
                                 engine::Transform* parent, ObjectCallback onComplete) {
    return GetAsync(type, name, parent, engine::Vector3::zero(), engine::Quaternion::identity(),
                    engine::Vector3::one(), std::move(onComplete));
}

std::int32_t Resourcer::GetAsync(std::string_view type, std::string_view name,
                                 engine::Transform* parent, const engine::Vector3& localPosition,
                                 const engine::Quaternion& localRotation,
                                 const engine::Vector3& localScale, ObjectCallback onComplete) {
    if (type == kSkillEffectType) {
        // The wrapper also runs for a parked effect, since _ReuseAsync completes both ways through
        // onComplete. After a failed load go is null, the handle stays empty and the hook does
        // nothing.
        onComplete = [callback = std::move(onComplete)](engine::GameObject* go) {
            // Held by handle: a requester that destroys the effect leaves nothing to add to.
            const engine::Handle<engine::GameObject> effect(go);
            if (callback)
                callback(go);
            EffectLoadComplete(effect.get());
        };
    }
    return _ReuseAsync(type, name, std::move(onComplete), parent, localPosition, localRotation,
                       localScale);
}

std::int32_t Resourcer::_ReuseAsync(std::string_view type, std::string_view name,
                                    ObjectCallback onComplete, engine::Transform* parent,
                                    const engine::Vector3& localPosition,
                                    const engine::Quaternion& localRotation,
                                    const engine::Vector3& localScale) {
    std::string path = std::string(type) + "/" + std::string(name);
    // A hit completes inside this call: the callback has already run when the caller receives -1,
    // so there is nothing left to cancel.
    if (auto* parked = dynamic_cast<engine::GameObject*>(GetForPool(path))) {
        engine::Transform* t = parked->transform();
        // The parent comes first because the local values below are relative to it.
        t->SetParent(parent);
        t->SetLocalPosition(localPosition);
        t->SetLocalRotation(localRotation);
        t->SetLocalScale(localScale);
        if (onComplete)
            onComplete(parked);
        return -1;
    }
    const std::int32_t id = GetUID();
    LoadInfo record;
    record.path = path;
    record.onComplete = std::move(onComplete);
    // Kept as a handle because the parent may be destroyed while the request waits; Instantiate
    // then reads null and the instance gets no parent.
    record.parent = parent;
    record.localPosition = localPosition;
    record.localRotation = localRotation;
    record.localScale = localScale;
    record.uid = id;
    AssetMgr::ResultCallback answer = [record = std::move(record)](const AssetMgr::LoadResult& r) {
        auto* original = static_cast<engine::ObjectTemplate*>(r.asset);
        // A failed load reports null straight from the answer, without passing through the
        // instance queue.
        if (!original) {
            if (r.counted)
                Cache().UnLoadAsset(record.path, true, 1);
            if (record.onComplete)
                record.onComplete(nullptr);
            return;
        }
        // The reference of this load now belongs to the record, and then to its instance.
        LoadInfo waiting = record;
        // The template is held by handle too, so Instantiate can tell if it was destroyed while
        // the record waited.
        waiting.template_ = original;
        detail::State().queueInstancesInfos.push_back(std::move(waiting));
    };
    return _QueueTemplateLoad(std::move(path), std::move(answer), id);
}

void Resourcer::Instantiate() {
    ++instancesCount;
    // With delayRate and instancesFrameDelay both 1, the first call counts to 1 and returns, the
    // second counts to 2 and goes on, so every second call may instantiate. The counter runs and
    // resets with an empty queue as well, so a new record may wait anywhere from one call to a
    // full interval.
    if (instancesCount <= delayRate * instancesFrameDelay)
        return;
    instancesCount = 0;
    auto& queue = detail::State().queueInstancesInfos;
    if (queue.empty())
        return;
    // The record leaves the queue before its callback runs, so the callback may queue or cancel
    // other requests without disturbing it.
    LoadInfo record = std::move(queue.front());
    queue.pop_front();

    engine::GameObject* instance = nullptr;
    if (engine::ObjectTemplate* original = record.template_.get()) {
        instance = engine::Instantiate(original);
        if (instance) {
            detail::RemoveClone(instance);
            engine::Transform* t = instance->transform();
            t->SetParent(record.parent.get());
            t->SetLocalPosition(record.localPosition);
            t->SetLocalRotation(record.localRotation);
            t->SetLocalScale(record.localScale);
            if (!IsInterfacePath(record.path))
                Cache().UnLoadAsset(record.path, false);
            // From here the _assets entry owns the reference. It is made before the callback,
            // because a callback that recycles the instance needs the entry for it to be parked;
            // without one Recycle destroys it.
            AddAssetRef(record.path, instance);
        }
    }
    // No instance holds the record's reference: give it back.
    if (!instance)
        Cache().UnLoadAsset(record.path, true, 1);
    // Runs with null as well, when the template is gone or no instance could be made, so a
    // requester that was not cancelled hears of the failure.
    if (record.onComplete)
        record.onComplete(instance);
}

void Resourcer::RemoveAsync(std::int32_t uid) {
    if (uid == -1)
        return;
    detail::ResourcerState& state = detail::State();
    std::vector<std::string> released;
    // Paths are only collected here and released after both queues are settled, so the cache is
    // not called while the queue is being erased.
    std::erase_if(state.queueInstancesInfos, [&](const LoadInfo& record) {
        if (record.uid != uid)
            return false;
        released.push_back(record.path);
        return true;
    });
    std::erase_if(state.queueLoadInfo,
                  [uid](const LoadQueueInfo& queued) { return queued.queueLoadUID == uid; });
    Cache().RemoveAsync(uid);
    // A removed instantiation's template reference goes back with it.
    for (const auto& path : released)
        Cache().UnLoadAsset(path, true, 1);
}

}  // namespace Core::Utilities
