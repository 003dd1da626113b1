/*
 * Plays one clip at a time while copying the target's position each frame. Play and Start may come
 * in either order: whichever runs second finds both clip and source and starts the sound.
 */
#include "world/FollowAudioSource.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "world/SoundManager.h"

ENGINE_COMPONENT(FollowAudioSource, "FollowAudioSource");

void FollowAudioSource::Play(engine::Transform* t, engine::AudioClip* c) {
    if (!c || !t)
        return;
    target = t;
    clip = c;
    StartPlaying();
}

bool FollowAudioSource::isPlaying() const {
    engine::AudioSource* source = audio.get();
    return source && source->isPlaying();
}

// Has no effect before Start has run, as there is no source to change yet.
void FollowAudioSource::SetMute(bool mute) {
    if (engine::AudioSource* source = audio.get())
        source->mute = mute;
}

void FollowAudioSource::SetVolume(float volume) {
    if (engine::AudioSource* source = audio.get())
        source->volume = volume;
}

void FollowAudioSource::Start() {
    engine::AudioSource* source = gameObject()->GetComponent<engine::AudioSource>();
    if (!source) {
        source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    audio = source;
    // Replaces any volume already on an existing source with the current sound setting.
    source->volume = Solvane::Asset::SoundManager::Instance().soundVolume();
    StartPlaying();
}

void FollowAudioSource::StartPlaying() {
    engine::AudioSource* source = audio.get();
    engine::AudioClip* c = clip.get();
    if (!source || !c)
        return;
    source->clip = c;
    source->loop = false;
    source->Play();
}

void FollowAudioSource::Update() {
    // Once the target is destroyed the object stays where it was and the clip plays on.
    if (engine::Transform* t = target.get())
        transform()->SetPosition(t->position());
}
