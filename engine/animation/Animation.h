#pragma once
// The legacy animation component: it plays one clip by name at a time and records every play
// and stop. It plays its default clip when it is enabled with play automatically on (as scene
// data leaves it unless told otherwise), and is playing from Play until Stop; clips do not run
// out here.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {

struct AnimationEvent {
    int frame = 0;
    bool play = false;  // false: a stop
    std::string clip;   // the clip played (empty for a stop)
};

class Animation : public Behaviour {
public:
    // At most this many events are kept; the oldest half goes when it is full.
    static constexpr std::size_t kMaxEvents = 256;

    std::string clip;  // the default clip's name
    bool playAutomatically = true;

    // Plays the default clip; false (and nothing plays) when there is none.
    bool Play();
    bool Play(const std::string& clipName);
    void Stop();
    bool isPlaying() const { return playing_; }
    const std::string& playingClip() const { return playingClip_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

protected:
    void OnEnable() override;

private:
    void Record(bool play, const std::string& clipName);

    bool playing_ = false;
    bool autoPlayed_ = false;
    std::string playingClip_;
    std::vector<AnimationEvent> events_;
};

}  // namespace engine
