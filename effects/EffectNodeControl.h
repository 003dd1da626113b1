#pragma once
// Replays an effect's animations each time it is shown again and hides the effect once they
// have all ended. At start it collects the particle-effect package's animated behaviours that
// are active in its hierarchy; each later enable replays those still alive (the first enable
// comes before the start and replays nothing). On the package's end notice
// ("OnEndAnimation", sent to the object a behaviour's data names) it deactivates its object
// unless a collected behaviour still alive is still playing.

#include <vector>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/particles/AnimatedEffect.h"

class EffectNodeControl : public engine::MonoBehaviour {
public:
    std::vector<engine::Handle<engine::AnimatedEffect>> effects;

    // The end check.
    void OnEndAnimation(engine::Handle<engine::AnimatedEffect> ending);

protected:
    void Start() override;
    void OnEnable() override;

private:
    bool started_ = false;
};
