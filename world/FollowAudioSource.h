#pragma once
// A pooled sound object that follows a scene object (a skill sound on a moving character):
// it plays one clip on its audio source and moves to its target's position every frame.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

class FollowAudioSource : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Transform> target;
    engine::Handle<engine::AudioSource> audio;
    engine::Handle<engine::AudioClip> clip;

    // Remembers both and starts playing when the clip is set and the target alive.
    void Play(engine::Transform* target, engine::AudioClip* clip);
    // False before the component first started (it has no source yet).
    bool isPlaying() const;
    void SetMute(bool mute);
    void SetVolume(float volume);

    void Start() override;
    void Update() override;

private:
    void StartPlaying();
};
