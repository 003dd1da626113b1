/*
 * Registers the audio components with their serialized fields and simulates playback by
 * bookkeeping alone. Play notes the start time and the clip's length, and isPlaying works out from
 * the clock whether the clip has ended, so no per-frame update is needed. Play and PlayOneShot
 * both append to one record shared by all sources.
 */
#include "engine/audio/AudioSource.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

ENGINE_ENUM(AudioRolloffMode, "AudioRolloffMode")
    .Value("Logarithmic", AudioRolloffMode::Logarithmic)
    .Value("Linear", AudioRolloffMode::Linear)
    .Value("Custom", AudioRolloffMode::Custom);
ENGINE_COMPONENT(AudioSource, "engine.AudioSource")
    .Field("volume", &AudioSource::volume, 1.0f)
    .Field("mute", &AudioSource::mute)
    .Field("loop", &AudioSource::loop)
    .Field("playOnAwake", &AudioSource::playOnAwake, true)
    .Field("rolloffMode", &AudioSource::rolloffMode);
ENGINE_COMPONENT(AudioListener, "engine.AudioListener");

namespace {

std::vector<AudioPlay>& Plays() {
    static std::vector<AudioPlay> plays;
    return plays;
}

}  // namespace

void AudioSource::OnEnable() {
    // A source that was already started is left alone, so it is neither restarted nor recorded
    // twice.
    if (playOnAwake && clip && !playing_)
        Play();
}

void AudioSource::Play() {
    AudioClip* c = clip.get();
    // Playing without a clip also ends whatever the source was playing before, and nothing is
    // recorded.
    playing_ = c != nullptr;
    if (!c)
        return;
    startedAt_ = Time::unscaledTimeAsDouble();
    length_ = c->length();
    GameObject* go = gameObject();
    // Volume and mute are copied as they are now, so later changes do not alter the entry. A muted
    // play is recorded too.
    AudioRecord::Add({Time::frameCount(), go ? go->GetInstanceID() : 0,
                      go ? go->name() : std::string(), c->name(), volume, mute, false, loop});
}

void AudioSource::Stop() {
    playing_ = false;
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot)
        return;
    GameObject* go = gameObject();
    // The recorded volume is the product: a source at 0.5 with a scale of 0.5 gives 0.25.
    AudioRecord::Add({Time::frameCount(), go ? go->GetInstanceID() : 0,
                      go ? go->name() : std::string(), oneShot->name(), volume * volumeScale, mute,
                      true, false});
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip)
        return false;
    if (loop)
        return true;
    // A clip of 2 seconds started at 10 plays at 11.9 and no longer at 12. A clip of length 0 has
    // ended at once unless it loops.
    return Time::unscaledTimeAsDouble() - startedAt_ < static_cast<double>(length_);
}

const std::vector<AudioPlay>& AudioRecord::plays() {
    return Plays();
}

void AudioRecord::Add(AudioPlay play) {
    // A long run plays without end: the record keeps the latest plays only.
    auto& plays = Plays();
    // With 4096 entries the oldest 2048 go and the new one makes 2049, so the costly shift happens
    // once in 2048 plays and not on each. Indexes into the record change when it does.
    if (plays.size() >= kMaxPlays)
        plays.erase(plays.begin(), plays.begin() + static_cast<std::ptrdiff_t>(kMaxPlays / 2));
    plays.push_back(std::move(play));
}

void AudioRecord::Clear() {
    Plays().clear();
}

}  // namespace engine
