/*
 * Keeps the object tree and the table of live objects, and drives component callbacks from wake to
 * destruction. Changes such as Attach, SetActive and Reparent update the state first and then go
 * through Reconcile, which compares a component's flags with its object's activity and makes the
 * calls that are due. The per-frame walks use a copy of the registration list, so callbacks may
 * add or destroy components meanwhile. Destruction flags a subtree, runs its callbacks, marks it
 * dead and moves its memory to a graveyard that the outermost Scope empties. Raw pointers held
 * across callbacks therefore need an open Scope.
 */
#include "engine/detail/World.h"

#include <algorithm>
#include <limits>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/detail/TypeName.h"

namespace engine::detail {
namespace {

// A destroy that creates new objects in its callbacks is repeated at most this often at
// teardown; whatever is left after that is released without callbacks.
constexpr int kTeardownRounds = 16;

}  // namespace

// The check logs and returns, so the operation still goes ahead when it fails; the tables here
// have no locks of their own.
void CheckMainThread(const char* operation) {
    if (!Log::OnMainThread())
        Log::Assert(std::string(operation) + " must be called on the main thread");
}

World& World::Get() {
    // Never destroyed: objects left at exit must not outlive the table they unregister from.
    static World* world = new World();
    return *world;
}

// ---------------------------------------------------------------------------------------------
// Identity

std::int32_t World::NextInstanceId() {
    // Tested before the increment, so the counter can't overflow. Ids begin at 1, which leaves 0
    // free to mean "no object" in FindLive.
    if (nextId_ == std::numeric_limits<std::int32_t>::max()) {
        Log::Error("Instance ids are exhausted");
        std::terminate();  // ids are never reused
    }
    return nextId_++;
}

void World::AddLive(Object& object) {
    live_[object.GetInstanceID()] = &object;
}

void World::RemoveLive(Object& object) {
    auto it = live_.find(object.GetInstanceID());
    // The entry goes only if it still points to this very object, so a call for an object that
    // isn't in the table changes nothing.
    if (it != live_.end() && it->second == &object)
        live_.erase(it);
}

Object* World::FindLive(std::int32_t id) const {
    if (id == 0)
        return nullptr;
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : it->second;
}

World::Scope::Scope() {
    ++Get().scopeDepth_;
}

World::Scope::~Scope() {
    World& w = Get();
    // An inner scope only lowers the count; its callers further out may still hold pointers to the
    // buried objects.
    if (--w.scopeDepth_ > 0)
        return;
    // Releasing may run destructors that bury more; keep going until nothing is left.
    while (!w.graveyard_.empty()) {
        std::vector<std::unique_ptr<Object>> dead;
        // Swapped into a local list because a destructor may call Bury, which must not grow the
        // vector being cleared. What it buries is picked up by the next round of the loop.
        dead.swap(w.graveyard_);
        // With the depth raised, scopes opened inside those destructors count as inner ones and
        // leave the releasing to this loop instead of starting their own.
        ++w.scopeDepth_;
        dead.clear();
        --w.scopeDepth_;
    }
}

void World::Bury(std::unique_ptr<Object> object) {
    // An object buried while no scope is open stays in memory until the next outermost scope ends.
    graveyard_.push_back(std::move(object));
}

// ---------------------------------------------------------------------------------------------
// Objects and components

GameObject* World::CreateObject(std::string name, Transform* parent) {
    CheckMainThread("GameObject::Create");
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->gameObject_ = go;
    go->transform_ = transform.get();
    // The component list owns the Transform, while transform_ is a plain pointer to it. That
    // pointer holds for the object's life because Attach refuses a second Transform and the
    // destroy calls refuse to remove this one.
    go->components_.push_back(std::move(transform));
    owned_[go->GetInstanceID()] = std::move(owned);

    if (parent && (!parent->IsAlive() || parent->gameObject()->destroying_)) {
        Log::Error(
            "GameObject '" + go->name() +
            "' can't be created under an object that is being destroyed; made at the scene root");
        parent = nullptr;
    }
    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        // A child made under an object that is waiting for destruction goes with it, so it is
        // flagged now and its later components won't wake.
        if (parent->gameObject()->IsPendingDestroy())
            MarkPendingSubtree(*go);
    } else {
        // The scene handle counts on roots alone; for a child, SceneOf climbs to the root and
        // reads it there.
        go->sceneHandle_ = activeSceneHandle;
        roots_.push_back(go);
    }
    return go;
}

bool World::Attach(GameObject& go, std::unique_ptr<Component> component) {
    CheckMainThread("GameObject::AddComponent");
    if (!component)
        return false;
    // A pending object still accepts components, but one whose destruction has begun doesn't,
    // since its callbacks are already being run over a fixed list. A refused component is freed
    // when this function returns.
    if (!go.IsAlive() || go.destroying_) {
        Log::Error("Can't add component '" + component->className() + "' to '" + go.name() +
                   "' because it is being destroyed");
        return false;
    }
    if (dynamic_cast<Transform*>(component.get())) {
        Log::Error("Can't add a second Transform to '" + go.name() + "'");
        return false;
    }
    Scope scope;
    Component* raw = component.get();
    raw->gameObject_ = &go;
    // Taking over the pending flag makes Reconcile skip the wake and the enable of a component
    // added to a doomed object.
    raw->pending_ = go.pending_;
    go.components_.push_back(std::move(component));
    // Registration happens even on an inactive object, so the walks follow the order of attaching,
    // not the order of waking.
    if (auto* mb = dynamic_cast<MonoBehaviour*>(raw))
        Register(*mb);
    if (!building())
        Reconcile(*raw);
    // The component's own wake or enable may have destroyed it; the scope keeps the memory
    // readable for this test.
    return raw->IsAlive();
}

void World::SetActive(GameObject& go, bool active) {
    CheckMainThread("GameObject::SetActive");
    if (!go.IsAlive() || go.activeSelf_ == active)
        return;
    Transform* parent = go.transform_->parent_;
    // Under an inactive parent the object's effective activity stays off whichever way its own
    // flag goes, so there is nothing to reconcile. The flag is stored and takes effect when the
    // parent's subtree is reconciled.
    bool parentActive = !parent || parent->gameObject()->activeInHierarchy();
    go.activeSelf_ = active;
    if (parentActive && !building())
        ReconcileSubtree(go);
}

void World::SetEnabled(Behaviour& behaviour, bool enabled) {
    if (behaviour.enabled_ == enabled)
        return;
    // The flag is stored even while building or before the component has an object; a later
    // Reconcile reads it then.
    behaviour.enabled_ = enabled;
    if (behaviour.IsAlive() && behaviour.gameObject_ && !building()) {
        Scope scope;
        Reconcile(behaviour);
    }
}

void World::Reparent(Transform& child, Transform* parent, bool keepWorldPose) {
    CheckMainThread("Transform::SetParent");
    if (!child.IsAlive() || child.parent_ == parent)
        return;
    GameObject& go = *child.gameObject_;
    // A parent inside the child's own subtree would close a loop, and the climb to the root and
    // the PreOrder recursion would not end.
    if (parent && parent->IsChildOf(&child)) {
        Log::Error("Can't make '" + parent->name() + "' the parent of '" + go.name() +
                   "': it is inside its subtree");
        return;
    }
    if (parent && (!parent->IsAlive() || parent->gameObject()->destroying_)) {
        Log::Error("Can't attach '" + go.name() + "' to an object that is being destroyed");
        return;
    }
    if (go.destroying_)
        return;
    Scope scope;
    // Activity, pose and scene all depend on the old ancestors, so they are read before any link
    // changes.
    bool wasActive = go.activeInHierarchy();
    Vector3 worldPos = child.position();
    Quaternion worldRot = child.rotation();
    Vector3 worldScale = child.lossyScale();
    int sceneHandle = child.root()->gameObject()->sceneHandle_;

    if (child.parent_) {
        auto& siblings = child.parent_->children_;
        // Relies on the rule that a child with a parent is listed among that parent's children;
        // the two links must be changed together.
        siblings.erase(std::find(siblings.begin(), siblings.end(), &child));
    } else {
        RemoveRoot(go);
    }
    child.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&child);
        // Moving under a pending parent dooms the moved subtree as well, since the parent's
        // destruction will reach it.
        if (parent->gameObject()->IsPendingDestroy())
            MarkPendingSubtree(go);
    } else {
        go.sceneHandle_ = sceneHandle;  // a detached child stays in its tree's scene
        roots_.push_back(&go);
    }
    if (keepWorldPose) {
        child.SetPosition(worldPos);
        child.SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        // Restores the scale by dividing per axis: world scale 6 under a parent scale of 2 gives
        // local 3. A parent axis that is practically zero gives 0 rather than an infinite scale.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
        child.localScale_ = {safeDiv(worldScale.x, parentScale.x),
                             safeDiv(worldScale.y, parentScale.y),
                             safeDiv(worldScale.z, parentScale.z)};
    }
    // Callbacks run last, when links and pose are final, and only if the move changed the
    // effective activity, as when an active object goes under an inactive parent.
    if (wasActive != go.activeInHierarchy() && !building())
        ReconcileSubtree(go);
}

void World::MarkKept(GameObject& go) {
    // The mark goes on the root, so keeping a child keeps the whole tree it belongs to.
    GameObject* root = go.transform_->root()->gameObject();
    root->sceneHandle_ = kKeptSceneHandle;
}

Scene World::SceneOf(const GameObject& go) const {
    int handle = go.transform_->root()->gameObject()->sceneHandle_;
    if (handle == kKeptSceneHandle)
        return {handle, kKeptSceneName};
    if (handle == activeSceneHandle)
        return {handle, activeSceneName};
    // Just the kept and the active scene have a name stored here; for another handle the name is
    // left empty.
    return {handle, {}};
}

void World::RemoveRoot(GameObject& go) {
    auto it = std::find(roots_.begin(), roots_.end(), &go);
    if (it != roots_.end())
        roots_.erase(it);
}

void World::PreOrder(GameObject& go, std::vector<GameObject*>& out) {
    // Parents come before their children and siblings in list order, which sets the order of wake,
    // enable, disable and destroy calls across a subtree.
    out.push_back(&go);
    for (Transform* child : go.transform_->children_)
        PreOrder(*child->gameObject_, out);
}

void World::ReconcileSubtree(GameObject& go) {
    Scope scope;
    // The tree is listed up front because callbacks may reparent, create or destroy objects during
    // the loop; the scope keeps the listed ones readable.
    std::vector<GameObject*> objects;
    PreOrder(go, objects);
    for (GameObject* g : objects) {
        if (!g->IsAlive())
            continue;
        // Copied because a callback may add to or remove from components_. A component attached
        // meanwhile is reconciled by Attach itself, and one that died is skipped by Reconcile.
        std::vector<Component*> components;
        for (auto& c : g->components_)
            components.push_back(c.get());
        for (Component* c : components)
            Reconcile(*c);
    }
}

// Brings a component's callbacks in line with its object's activity and its enabled flag.
void World::Reconcile(Component& c) {
    if (!c.IsAlive() || c.destroying_ || !c.gameObject_ || !c.takesLifecycleCallbacks())
        return;
    GameObject& go = *c.gameObject_;
    auto* mb = dynamic_cast<MonoBehaviour*>(&c);
    // Activity is read afresh for each component, so if an earlier callback switched the object
    // off, the later components see that.
    if (!go.activeInHierarchy()) {
        if (c.enableCalled_) {
            // Cleared before the call, so a callback that leads back into Reconcile for this
            // component doesn't report the same change twice.
            c.enableCalled_ = false;
            Invoke(c, "OnDisable", [&] { c.OnDisable(); });
        }
        // Inactivity stops the routines even if the component was disabled already. Clearing just
        // the enabled flag doesn't come this way and leaves them running.
        if (mb && c.IsAlive())
            routines_.StopAll(*mb);
        return;
    }
    if (c.pending_) {
        // A pending component gets no new wake or enable, but a switch-off still reports.
        if (c.enableCalled_ && !c.enabledFlag()) {
            c.enableCalled_ = false;
            Invoke(c, "OnDisable", [&] { c.OnDisable(); });
        }
        return;
    }
    if (!c.awoken_) {
        // Set before the call so that a nested Reconcile can't wake the component again. The
        // enabled flag isn't consulted, so a disabled component on an active object is woken too.
        c.awoken_ = true;
        // A wake that throws is logged and leaves the component in place as it is: its
        // enable, start and per-frame calls follow as for any other (what the throwing
        // wake skipped, such as registering an instance, simply never happened).
        Invoke(c, "Awake", [&] { c.Awake(); });
        // The wake may have destroyed the component or switched its object off; going on would
        // then enable something that is no longer active.
        if (!c.IsAlive() || c.destroying_ || c.pending_ || !go.activeInHierarchy())
            return;
    }
    // Read after the wake, so a component that disables itself there gets no enable call.
    bool want = c.enabledFlag();
    if (want && !c.enableCalled_) {
        c.enableCalled_ = true;
        Invoke(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!want && c.enableCalled_) {
        c.enableCalled_ = false;
        Invoke(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::EndBuild(const std::vector<GameObject*>& roots) {
    // Builds may nest. The call that brings the count to zero does the waking, and for the roots
    // passed to that call.
    if (--building_ > 0)
        return;
    Scope scope;
    // Handles rather than pointers, because waking one root may destroy another that is still to
    // come; its handle then yields null.
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
        if (GameObject* go = h.get(); go && go->activeInHierarchy())
            ReconcileSubtree(*go);
}

// ---------------------------------------------------------------------------------------------
// Registration list

void World::Register(MonoBehaviour& mb) {
    // The index lets Unregister find the slot without a search, so it must be updated whenever the
    // list is compacted.
    mb.registrationIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(&mb);
}

void World::Unregister(MonoBehaviour& mb) {
    if (mb.registrationIndex_ < 0)
        return;
    // The slot is emptied, not erased, so the other components' indices stay right.
    behaviours_[static_cast<std::size_t>(mb.registrationIndex_)] = nullptr;
    mb.registrationIndex_ = -1;
    ++holes_;
}

std::vector<MonoBehaviour*> World::Snapshot() {
    // Closes the gaps before copying: [A, null, C] becomes [A, C], and C's index goes from 2 to 1.
    // The walks therefore meet no null entries.
    if (holes_ > 0) {
        std::vector<MonoBehaviour*> compact;
        compact.reserve(behaviours_.size() - holes_);
        for (MonoBehaviour* mb : behaviours_) {
            if (!mb)
                continue;
            mb->registrationIndex_ = static_cast<int>(compact.size());
            compact.push_back(mb);
        }
        behaviours_.swap(compact);
        holes_ = 0;
    }
    // Returned by value, so registering during a walk can't disturb it; the newcomer is first seen
    // by the next snapshot.
    return behaviours_;
}

// ---------------------------------------------------------------------------------------------
// Walks

namespace {

bool ReadyForFrameCalls(const MonoBehaviour& mb) {
    // Goes by the enable having been reported, not by the enabled flag: a component enabled on an
    // inactive object gets no frame calls until Reconcile has enabled it.
    return mb.IsAlive() && !mb.IsPendingDestroy() && mb.isEnableCalled();
}

}  // namespace

// The fixed and per-frame walks start a component lazily when they reach it unstarted; the
// late walk does not, so a component enabled after its per-frame slot starts in the next
// frame's start pass.
template <class F>
void World::Walk(bool mayStart, F&& perComponent) {
    // Opened before the snapshot is taken, so a component destroyed by an earlier callback can
    // still be asked whether it is alive.
    Scope scope;
    for (MonoBehaviour* mb : Snapshot()) {
        if (!ReadyForFrameCalls(*mb))
            continue;
        if (!mb->started_) {
            if (!mayStart)
                continue;
            // Set before the call, so a start that throws counts as done and isn't repeated next
            // frame.
            mb->started_ = true;
            Invoke(*mb, "Start", [&] { mb->Start(); });
            // The start may have disabled or destroyed the component, which must then miss this
            // walk's call.
            if (!ReadyForFrameCalls(*mb))
                continue;
        }
        perComponent(*mb);
    }
}

void World::StartPass() {
    Scope scope;
    for (MonoBehaviour* mb : Snapshot()) {
        // A component that isn't enabled yet keeps started_ false and gets its start in a later
        // pass or walk, once it is.
        if (!ReadyForFrameCalls(*mb) || mb->started_)
            continue;
        mb->started_ = true;
        Invoke(*mb, "Start", [&] { mb->Start(); });
    }
}

void World::FixedWalk() {
    Walk(true, [this](MonoBehaviour& mb) { Invoke(mb, "FixedUpdate", [&] { mb.FixedUpdate(); }); });
}

void World::UpdateWalk() {
    Walk(true, [this](MonoBehaviour& mb) { Invoke(mb, "Update", [&] { mb.Update(); }); });
}

void World::LateWalk() {
    Walk(false, [this](MonoBehaviour& mb) { Invoke(mb, "LateUpdate", [&] { mb.LateUpdate(); }); });
}

void World::GuiPass() {
    Scope scope;
    // Like the late walk, this doesn't start components; an unstarted one is passed over.
    for (MonoBehaviour* mb : Snapshot())
        if (ReadyForFrameCalls(*mb) && mb->started_)
            Invoke(*mb, "OnGUI", [&] { mb->OnGUI(); });
}

void World::BroadcastPause(bool paused) {
    Scope scope;
    const char* name = paused ? "OnApplicationPause(true)" : "OnApplicationPause(false)";
    // Needs a wake but not an enable, so disabled components and those on an object switched off
    // later hear of it too.
    for (MonoBehaviour* mb : Snapshot())
        if (mb->IsAlive() && mb->awoken_ && !mb->IsPendingDestroy())
            Invoke(*mb, name, [&] { mb->OnApplicationPause(paused); });
}

void World::BroadcastFocus(bool focused) {
    Scope scope;
    const char* name = focused ? "OnApplicationFocus(true)" : "OnApplicationFocus(false)";
    for (MonoBehaviour* mb : Snapshot())
        if (mb->IsAlive() && mb->awoken_ && !mb->IsPendingDestroy())
            Invoke(*mb, name, [&] { mb->OnApplicationFocus(focused); });
}

void World::BroadcastQuit() {
    Scope scope;
    for (MonoBehaviour* mb : Snapshot())
        if (mb->IsAlive() && !mb->IsPendingDestroy())
            Invoke(*mb, "OnApplicationQuit", [&] { mb->OnApplicationQuit(); });
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::MarkPendingSubtree(GameObject& go) {
    // Flagging the whole subtree at once, not just its top, stops waiting components in it from
    // waking before the queue runs.
    std::vector<GameObject*> objects;
    PreOrder(go, objects);
    for (GameObject* g : objects) {
        g->pending_ = true;
        for (auto& c : g->components_)
            c->pending_ = true;
    }
}

void World::RequestDestroy(Object& object) {
    CheckMainThread("Object::Destroy");
    // The pending flag also prevents duplicates: a second request, or one for a child of an object
    // already flagged, adds nothing to the queue.
    if (!object.IsAlive() || object.pending_)
        return;
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->destroying_)
            return;
        MarkPendingSubtree(*go);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Can't destroy the Transform of '" + c->name() +
                       "'; destroy the object instead");
            return;
        }
        if (c->destroying_)
            return;
        c->pending_ = true;
    } else {
        object.pending_ = true;
    }
    // Ids are queued instead of pointers, since the object may be destroyed directly before the
    // queue runs; its id then finds nothing.
    destroyQueue_.push_back(object.GetInstanceID());
}

void World::RunDestroyQueue() {
    Scope scope;
    // Destroys requested by destroy callbacks are carried out in the same step.
    while (!destroyQueue_.empty()) {
        std::vector<std::int32_t> batch;
        // The queue is emptied into a batch first, because callbacks may push new requests while
        // the batch is being worked through.
        batch.swap(destroyQueue_);
        for (std::int32_t id : batch)
            if (Object* o = FindLive(id))
                o->DestroyNow();
    }
}

void World::DestroyObjectNow(GameObject& go) {
    CheckMainThread("Object::DestroyImmediate");
    if (!go.IsAlive() || go.destroying_)
        return;
    Scope scope;
    std::vector<GameObject*> objects;
    PreOrder(go, objects);
    for (GameObject* g : objects) {
        // The entire subtree is flagged before the first callback. From then on Attach, Reparent
        // and nested destroy calls turn these objects away, so the list made above stays complete.
        g->destroying_ = true;
        g->pending_ = true;
        for (auto& c : g->components_) {
            c->destroying_ = true;
            c->pending_ = true;
        }
    }
    // For a parent P and child C, each with one awake and enabled component, the calls run P
    // disable, C disable, P destroy, C destroy. Links and handles are still intact during all
    // four.
    auto components = [](GameObject* g) {
        std::vector<Component*> list;
        for (auto& c : g->components_)
            list.push_back(c.get());
        return list;
    };
    // (1) disable over the subtree, then (2) destroy over the subtree, both in pre-order.
    for (GameObject* g : objects)
        for (Component* c : components(g))
            if (c->IsAlive() && c->enableCalled_) {
                c->enableCalled_ = false;
                Invoke(*c, "OnDisable", [&] { c->OnDisable(); });
            }
    for (GameObject* g : objects)
        for (Component* c : components(g))
            if (c->IsAlive() && c->awoken_)
                Invoke(*c, "OnDestroy", [&] { c->OnDestroy(); });

    // (3) The subtree leaves its parent; then every handle goes dead.
    if (Transform* parent = go.transform_->parent_) {
        // Just the top of the subtree is unlinked; links inside it stay as they are, since all of
        // it is buried together.
        auto& siblings = parent->children_;
        auto it = std::find(siblings.begin(), siblings.end(), go.transform_);
        if (it != siblings.end())
            siblings.erase(it);
        go.transform_->parent_ = nullptr;
    } else {
        RemoveRoot(go);
    }
    for (GameObject* g : objects) {
        for (Component* c : components(g)) {
            if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
                // Routines and the registration refer to the component by pointer, so both are
                // dropped before it is marked dead.
                routines_.StopAll(*mb);
                Unregister(*mb);
            }
            c->MarkDead();
        }
        g->MarkDead();
        auto it = owned_.find(g->GetInstanceID());
        if (it != owned_.end()) {
            // The object's memory moves to the graveyard, which keeps the pointers in the list
            // usable for the rest of the loop and for callers further out.
            Bury(std::move(it->second));
            owned_.erase(it);
        }
    }
}

void World::DestroyComponentNow(Component& c) {
    CheckMainThread("Object::DestroyImmediate");
    if (!c.IsAlive() || c.destroying_)
        return;
    if (dynamic_cast<Transform*>(&c)) {
        Log::Error("Can't destroy the Transform of '" + c.name() + "'; destroy the object instead");
        return;
    }
    Scope scope;
    // Set before the callbacks, so a destroy of the same component from inside them returns at the
    // check above.
    c.destroying_ = true;
    c.pending_ = true;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        Invoke(c, "OnDisable", [&] { c.OnDisable(); });
    }
    if (c.awoken_)
        Invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
    if (auto* mb = dynamic_cast<MonoBehaviour*>(&c)) {
        routines_.StopAll(*mb);
        Unregister(*mb);
    }
    c.MarkDead();
    if (GameObject* go = c.gameObject_) {
        auto& list = go->components_;
        // Searched for after the callbacks, because they may have added or removed other
        // components and shifted its place.
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
        if (it != list.end()) {
            Bury(std::move(*it));
            list.erase(it);
        }
    }
}

void World::DestroyUnkept() {
    Scope scope;
    // Collected first because each destroy changes roots_. A root that a callback creates during
    // the loop isn't in the list and so stays.
    std::vector<Handle<GameObject>> doomed;
    for (GameObject* root : roots_)
        if (root->sceneHandle_ != kKeptSceneHandle)
            doomed.emplace_back(root);
    for (auto& h : doomed)
        if (GameObject* go = h.get())
            DestroyObjectNow(*go);
}

void World::DestroyEverything() {
    Scope scope;
    // Each round takes the roots present at its start, and objects created by their callbacks fall
    // to the next one. A normal teardown needs a single round.
    for (int round = 0; round < kTeardownRounds && !roots_.empty(); ++round) {
        std::vector<Handle<GameObject>> doomed(roots_.begin(), roots_.end());
        for (auto& h : doomed)
            if (GameObject* go = h.get())
                DestroyObjectNow(*go);
    }
    if (!roots_.empty()) {
        Log::Error("Objects kept being created during teardown; released without callbacks");
        // Last resort after the final round: everything still owned is marked dead and buried, and
        // the lists that point to it are emptied in one go.
        for (auto& [id, owned] : owned_) {
            for (auto& c : owned->components_)
                c->MarkDead();
            owned->MarkDead();
            Bury(std::move(owned));
        }
        owned_.clear();
        roots_.clear();
        behaviours_.clear();
        holes_ = 0;
    }
    destroyQueue_.clear();
    // The scope was opened first and closes last, so the routines are gone before the buried
    // objects are released.
    routines_.Clear();
}

// ---------------------------------------------------------------------------------------------
// Routines

RoutineHandle World::StartRoutine(MonoBehaviour& owner, std::string name, Routine routine) {
    CheckMainThread("MonoBehaviour::StartRoutine");
    if (!routine.valid()) {
        Log::Error("StartRoutine: the routine was already started");
        return {};
    }
    // Checked before gameObject_ is used below. Pending owners pass, and so do disabled ones: what
    // counts is the object's activity, not the enabled flag.
    if (!owner.IsAlive() || owner.destroying_) {
        Log::Error("StartRoutine: the component is destroyed");
        return {};
    }
    if (!owner.gameObject_->activeInHierarchy()) {
        Log::Error("Routine '" + name + "' couldn't be started because the game object '" +
                   owner.gameObject_->name() + "' is inactive");
        return {};
    }
    Scope scope;
    return routines_.Start(owner, std::move(name), std::move(routine));
}

// ---------------------------------------------------------------------------------------------
// Callback support

void World::ReportException(const Component& component, std::string_view callback,
                            const std::type_info& type, std::string_view what) {
    // Invoke passes typeid(void) for something thrown that isn't a std::exception, as there is no
    // type to name.
    std::string typeName = type == typeid(void) ? "unknown exception" : DemangledTypeName(type);
    std::string owner = component.className();
    // A std::runtime_error "no path" from Update in a class Mover is logged as "Mover.Update: no
    // path", with "std::runtime_error: no path" as the second text.
    Log::Exception(owner + "." + std::string(callback) + ": " + std::string(what),
                   typeName + ": " + std::string(what));
}

void World::RecordCall(const Component& component, const char* callback) {
    // A component without an object is recorded with an empty object name.
    LifecycleRecorder::Record(component.GetInstanceID(),
                              component.gameObject() ? component.gameObject()->name() : "",
                              component.className(), callback);
}

}  // namespace engine::detail
