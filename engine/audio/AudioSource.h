#pragma once
// An audio source records instead of sounding: its clip, volume, mute, loop, play on wake and
// roll-off mode are state, and every play (and one-shot) is appended to the audio record with
// the frame, the object, the clip, the volume and the mute. A source plays from Play until the
// clip's length has passed in unscaled time, for ever while looping, and not after Stop.
// One-shots overlap and do not change the source's clip or its playing state.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/audio/AudioClip.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Behaviour {
public:
    Handle<AudioClip> clip;
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    void Play();
    void Stop();
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;

    void OnEnable() override;

private:
    bool playing_ = false;
    double startedAt_ = 0;
    float length_ = 0;
};

// Marks where sounds are heard from (recorded only).
class AudioListener : public Behaviour {};

// What the sources played, in order; tests read and clear it.
struct AudioPlay {
    int frame = 0;
    std::int32_t objectId = 0;
    std::string objectName;
    std::string clip;
    float volume = 0;
    bool mute = false;
    bool oneShot = false;
    bool loop = false;
};

// At most kMaxPlays entries: the oldest half goes when it is full.
class AudioRecord {
public:
    static constexpr std::size_t kMaxPlays = 4096;
    static const std::vector<AudioPlay>& plays();
    static void Add(AudioPlay play);
    static void Clear();
};

}  // namespace engine
