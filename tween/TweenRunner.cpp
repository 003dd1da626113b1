/*
 * Owns the running tweens and steps them from one component that Get makes on demand. Add lists a
 * tween, Update advances the active ones and then drops those that ended, and OnDestroy kills what
 * is left. A tween killed between two updates stays listed until the next one, so the queries test
 * isActive themselves.
 */
#include "tween/TweenRunner.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace tween {

ENGINE_COMPONENT(TweenRunner, "Tween.TweenRunner");

namespace {
engine::Handle<TweenRunner>& Current() {
    static engine::Handle<TweenRunner> runner;
    return runner;
}
}  // namespace

TweenRunner* TweenRunner::Existing() {
    TweenRunner* runner = Current().get();
    // A runner already marked for destruction counts as none, so Get makes a new one instead of
    // adding tweens to one about to kill them.
    return runner && !runner->IsPendingDestroy() ? runner : nullptr;
}

TweenRunner& TweenRunner::Get() {
    if (TweenRunner* runner = Existing())
        return *runner;
    auto* go = engine::GameObject::Create("[Tweens]");
    engine::Object::DontDestroyOnLoad(go);
    TweenRunner* runner = go->AddComponent<TweenRunner>();
    Current() = runner;
    return *runner;
}

void TweenRunner::Add(std::shared_ptr<Tween> tween) {
    if (tween)
        tweens_.push_back(std::move(tween));
}

std::vector<std::shared_ptr<Tween>> TweenRunner::TweensOf(const engine::Component* target) const {
    std::vector<std::shared_ptr<Tween>> out;
    if (!target)
        return out;
    for (const auto& t : tweens_)
        if (t->isActive() && t->hasTarget() && t->target() == target)
            out.push_back(t);
    return out;
}

std::size_t TweenRunner::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->isActive(); }));
}

void TweenRunner::Update() {
    const int frame = engine::Time::frameCount();
    const float dt = engine::Time::deltaTime();
    // A snapshot: tweens made by callbacks during this walk first advance next frame.
    auto snapshot = tweens_;
    // An earlier tween's callback may have killed a later one, hence the test at each step. The
    // frame test also holds back tweens made earlier in this frame.
    for (const auto& t : snapshot)
        if (t->isActive() && t->createdFrame() < frame)
            t->Advance(dt);
    std::erase_if(tweens_, [](const auto& t) { return !t->isActive(); });
}

void TweenRunner::OnDestroy() {
    // Moved out first, since releasing callbacks may run code that changes tweens_ during the
    // walk.
    auto held = std::move(tweens_);
    tweens_.clear();
    for (const auto& t : held)
        t->Kill(false);
}

}  // namespace tween
