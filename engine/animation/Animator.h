#pragma once
// An animator plays the states of its controller (an animator controller or an override
// controller over one) and records what it was asked to play. Playing a state starts it from
// a normalized time (or keeps the current time), cross-fading switches to a state over some
// seconds, and every frame it advances by the scaled delta times its speed. The normalized
// time of layer 0's current state is elapsed × speed / clip length. An unknown state logs a
// warning and changes nothing.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorOverrideController.h"

namespace engine {

struct AnimatorPlay {
    std::string state;
    int layer = 0;
    float normalizedTime = 0;  // NaN: from the current time
    float crossFade = -1;      // seconds of a cross-fade; -1 for a plain play
    std::string clip;          // the clip the state plays
};

class Animator : public MonoBehaviour {
public:
    static constexpr float kCurrentTime = std::numeric_limits<float>::quiet_NaN();
    // The play record keeps at most this many entries (the oldest half goes when full).
    static constexpr std::size_t kMaxPlays = 256;

    // The animator controller or override controller; none clears it.
    Asset* runtimeAnimatorController() const { return controller_.get(); }
    void SetRuntimeAnimatorController(Asset* controller);
    AnimatorOverrideController* overrideController() const;
    AnimatorController* baseController() const;

    float speed = 1;

    void Play(const std::string& state, int layer = 0, float normalizedTime = kCurrentTime);
    void CrossFade(const std::string& state, float seconds, int layer = 0);
    // Advances by the given time (0 allowed).
    void Advance(float seconds);
    // Layer 0's current state; 0 without one.
    float normalizedTime() const;
    const std::string& currentState() const { return state_; }
    const std::vector<AnimatorPlay>& plays() const { return plays_; }

    void Update() override;

private:
    bool Start(const std::string& state, int layer, float normalizedTime, float fade);

    Handle<Asset> controller_;
    std::string state_;
    float length_ = 0;
    float elapsed_ = 0;
    std::vector<AnimatorPlay> plays_;
};

}  // namespace engine
