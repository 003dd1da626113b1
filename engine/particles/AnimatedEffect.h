#pragma once
// The particle-effect package's animated effect behaviour, as a stand-in: it plays from the
// moment it is enabled (or replayed) until its length has passed (never by itself with a length
// of 0) or a test finishes it. Its animation state is 1 while it plays and 0 once finished.
// On finishing it sends the end notice "OnEndAnimation", with a handle to itself as the
// argument, by name to the object its data names (notifyTarget); nothing is sent when no such
// object is found.

#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"

namespace engine {

class GameObject;

class AnimatedEffect : public MonoBehaviour {
public:
    static constexpr const char* kEndNotice = "OnEndAnimation";

    // The name (or path) of the object told when the animation ends.
    std::string notifyTarget;
    // Seconds of scaled time one play lasts; 0: until finished by hand.
    float length = 0;

    // The enabled behaviours on active objects in the object's hierarchy.
    static std::vector<AnimatedEffect*> FindUnder(const GameObject* object);

    void Replay();
    // 1 while playing, 0 once finished.
    int animationState() const { return playing_ ? 1 : 0; }
    // Ends the play now (what tests call) and sends the end notice; nothing when not playing.
    void Finish();
    int replayCount() const { return replays_; }

    void Update() override;

protected:
    void OnEnable() override;

private:
    static const bool registered_;
    bool playing_ = false;
    float elapsed_ = 0;
    int replays_ = 0;
};

}  // namespace engine
