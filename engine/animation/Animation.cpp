/*
 * Tracks which clip name is current and logs each start and stop with its frame number; both Play
 * overloads and the automatic start end up in Play(clipName).
 */
#include "engine/animation/Animation.h"

#include "engine/ComponentRegistry.h"
#include "engine/Time.h"

namespace engine {

ENGINE_COMPONENT(Animation, "engine.Animation")
    .Field("clip", &Animation::clip)
    .Field("playAutomatically", &Animation::playAutomatically, true);

bool Animation::Play() {
    return Play(clip);
}

bool Animation::Play(const std::string& clipName) {
    // An empty name is refused before any state changes, so a clip already playing goes on.
    if (clipName.empty())
        return false;
    playing_ = true;
    playingClip_ = clipName;
    Record(true, clipName);
    return true;
}

void Animation::Stop() {
    playing_ = false;
    playingClip_.clear();
    Record(false, {});
}

void Animation::OnEnable() {
    // The default clip starts once, when the component first comes on.
    if (autoPlayed_)
        return;
    // Set even when playAutomatically is off, so turning that on later does not start the clip at
    // a subsequent enable.
    autoPlayed_ = true;
    if (playAutomatically)
        Play();
}

void Animation::Record(bool play, const std::string& clipName) {
    if (events_.size() >= kMaxEvents)
        events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
    events_.push_back({Time::frameCount(), play, clipName});
}

}  // namespace engine
