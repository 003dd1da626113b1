#pragma once
// The kept component that advances every active tween once a frame, in the per-frame walk,
// by the scaled delta. It is made on first use on its own object ("[Tweens]"), kept across
// scene loads; destroying it (at quit) releases every tween it held without completing them.

#include <memory>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "tween/Tween.h"

namespace tween {

class TweenRunner : public engine::MonoBehaviour {
public:
    // The runner, made when there is none.
    static TweenRunner& Get();
    // The runner when one exists.
    static TweenRunner* Existing();

    void Add(std::shared_ptr<Tween> tween);
    // Active tweens whose target is the component.
    std::vector<std::shared_ptr<Tween>> TweensOf(const engine::Component* target) const;
    std::size_t activeCount() const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace tween
