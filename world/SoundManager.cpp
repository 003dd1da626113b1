/*
 * Plays sounds on three audio sources under the main camera and on a growing pool of follow
 * sources. Init creates the channels and copies the stored volumes and switches into them; until
 * then source() yields null and the channel methods skip the missing source. Interface, voice and
 * object sounds take their clips through CachedClip, while PlayMusic loads its clip directly. The
 * short overloads check the switch and add a default folder before calling the full ones.
 */
#include "world/SoundManager.h"

#include "assets/Resourcer.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "host/core/HostLinks.h"
#include "world/WorldLog.h"

namespace Solvane::Asset {

namespace {

using Core::Utilities::Resourcer;

std::shared_ptr<SoundManager>& Shared() {
    static std::shared_ptr<SoundManager> manager;
    return manager;
}

}  // namespace

SoundManager& SoundManager::Instance() {
    auto& shared = Shared();
    // A manager made here, on first use or after ShutDown, starts with both switches off and
    // volumes of 0.5, and has no channels until Init runs.
    if (!shared)
        shared = std::make_shared<SoundManager>();
    return *shared;
}

std::shared_ptr<SoundManager> SoundManager::instance() {
    // Called for its side effect: it fills the shared pointer that the next line copies.
    Instance();
    return Shared();
}

void SoundManager::SetInstance(std::shared_ptr<SoundManager> manager) {
    Shared() = std::move(manager);
}

void SoundManager::InstallLinks() {
    // The instance is looked up when the link runs, so a manager set later through SetInstance is
    // the one initialised.
    Core::HostLinks::Get().initSoundChannels = [] { Instance().Init(); };
}

engine::AudioSource* SoundManager::source(int index) const {
    if (index < 0 || index >= maxAudioCount)
        return nullptr;
    return sources[static_cast<std::size_t>(index)].get();
}

void SoundManager::Init() {
    engine::GameObject* camera = engine::GameObject::FindWithTag("MainCamera");
    // Without a camera the channels stay as they were, but the stored settings are kept for a
    // later Init.
    if (!camera) {
        Scene::WorldLogError(
            "SoundManager.Init: there is no \"MainCamera\" object; no sound "
            "channels");
        return;
    }
    for (int i = 0; i < maxAudioCount; ++i) {
        auto* go = engine::GameObject::Create("Audio_" + std::to_string(i), camera->transform());
        auto* s = go->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->volume = soundVolume_;
        s->rolloffMode = engine::AudioRolloffMode::Linear;
        sources[static_cast<std::size_t>(i)] = s;
    }
    // The channels exist from here on, so no null checks are needed. Music gets its own volume in
    // place of the sound volume set in the loop.
    musicSource()->volume = musicVolume_;
    voiceSource()->volume = soundVolume_;
    uiSource()->volume = soundVolume_;
    voiceSource()->mute = !isAudioOpen_;
    uiSource()->mute = !isAudioOpen_;
    musicSource()->mute = !isMusicOpen_;
}

void SoundManager::SetMusicVolume(float volume) {
    if (volume == musicVolume_)
        return;
    musicVolume_ = volume;
    if (auto* music = musicSource())
        music->volume = volume;
}

void SoundManager::SetSoundVolume(float volume) {
    if (volume == soundVolume_)
        return;
    soundVolume_ = volume;
    // Channel 0 is music and has its own volume, so the loop starts at 1.
    for (int i = 1; i < maxAudioCount; ++i)
        if (auto* s = source(i))
            s->volume = volume;
    for (const auto& follow : followAudios_)
        if (FollowAudioSource* f = follow.get())
            f->SetVolume(volume);
}

void SoundManager::SetAudioOpen(bool open) {
    for (int i = 1; i < maxAudioCount; ++i)
        if (auto* s = source(i))
            s->mute = !open;
    isAudioOpen_ = open;
}

void SoundManager::SetMusicOpen(bool open) {
    if (open == isMusicOpen_)
        return;
    // The switch must change before PlayMusic is called below, because PlayMusic reads it and
    // would otherwise only remember the name.
    isMusicOpen_ = open;
    auto* music = musicSource();
    if (!music)
        return;
    music->mute = !open;
    // Switching on restarts the remembered track; with no name remembered, PlayMusic returns
    // before it touches the source.
    if (open)
        PlayMusic(lastMusic);
    else
        StopMusic();
}

bool SoundManager::PlayMusic(const std::string& name) {
    if (isMusicOpen_)
        return PlayMusic(name, bgMusicPath);
    // While music is off the name is only remembered, so that SetMusicOpen(true) can start it
    // later.
    lastMusic = name;
    return false;
}

bool SoundManager::PlayMusic(const std::string& name, const std::string& prefix) {
    const std::string path = prefix + name;
    // Recorded before the checks, so lastRequest() also shows a request that was turned down here.
    temp = path;
    auto* music = musicSource();
    if (!music || !isMusicOpen_ || name.empty())
        return false;
    // The map is only read here: a clip that another play method cached under the same path is
    // reused, but music adds no entry itself.
    auto cached = map.find(path);
    if (cached != map.end() && cached->second) {
        music->clip = cached->second;
        music->loop = true;
        music->Play();
        lastMusic = name;
        return false;
    }
    if (!lastMusic.empty())
        Resourcer::Recycle(std::string_view(std::string(bgMusicPath) + lastMusic));
    // Set before loading, so the name is remembered even when the clip fails to load.
    lastMusic = name;
    engine::AudioClip* clip = Resourcer::GetAudioClip(path);
    // True is returned only here, when the clip is missing or its data does not load; started
    // music and refused requests both return false.
    if (!clip || !clip->LoadAudioData())
        return true;
    music->clip = clip;
    music->loop = true;
    music->Play();
    return false;
}

void SoundManager::StopMusic() {
    if (auto* music = musicSource()) {
        // lastMusic is left alone, which lets SetMusicOpen resume the same track.
        music->clip = nullptr;
        music->Stop();
    }
}

engine::AudioClip* SoundManager::CachedClip(const std::string& path, bool* loadedNow) {
    auto it = map.find(path);
    // An entry whose handle is empty counts as a miss; the clip is loaded again and the entry
    // overwritten.
    if (it != map.end() && it->second)
        return it->second.get();
    engine::AudioClip* clip = Resourcer::GetAudioClip(path);
    // A missing clip is not cached, so the next request for the path tries again.
    if (!clip)
        return nullptr;
    map[path] = clip;
    // The flag is only ever raised, so the caller must set it to false beforehand.
    if (loadedNow)
        *loadedNow = true;
    return clip;
}

void SoundManager::PlayAudio(const std::string& name) {
    if (isAudioOpen_)
        PlayAudio(name, uiSoundEffectPath);
}

void SoundManager::PlayAudio(const std::string& name, const std::string& prefix) {
    const std::string path = prefix + name;
    if (!isAudioOpen_ || path.empty())
        return;
    auto* ui = uiSource();
    if (!ui)
        return;
    if (engine::AudioClip* clip = CachedClip(path))
        ui->PlayOneShot(clip);
}

void SoundManager::PlayVoice(const std::string& name) {
    if (isAudioOpen_)
        PlayVoice(name, uiSoundEffectPath);
}

void SoundManager::PlayVoice(const std::string& name, const std::string& prefix) {
    const std::string path = prefix + name;
    auto* voice = voiceSource();
    if (path.empty() || !voice)
        return;
    bool loadedNow = false;
    engine::AudioClip* clip = CachedClip(path, &loadedNow);
    if (!clip)
        return;
    // Only a fresh load puts the channel back to the stored sound volume; a cached clip leaves the
    // volume as it is.
    if (loadedNow)
        voice->volume = soundVolume_;
    voice->clip = clip;
    voice->Play();
}

// Reuses the first pooled source that is not playing and fetches another object only when none is
// idle, so the pool grows to the largest number of sounds heard at once.
FollowAudioSource* SoundManager::IdleFollowSource() {
    for (const auto& follow : followAudios_)
        if (FollowAudioSource* f = follow.get(); f && !f->isPlaying())
            return f;
    engine::GameObject* go = Resourcer::Get("Prefabs/Others", "FollowAudio");
    if (!go) {
        Scene::WorldLogError(
            "SoundManager: the \"FollowAudio\" object of \"Prefabs/Others\" "
            "is missing; the sound does not play");
        return nullptr;
    }
    auto* follow = go->GetComponent<FollowAudioSource>();
    if (!follow) {
        Scene::WorldLogError(
            "SoundManager: the \"FollowAudio\" object carries no "
            "FollowAudioSource; the sound does not play");
        // The object never joined the pool, so it is handed back here.
        Resourcer::Recycle(go);
        return nullptr;
    }
    // The pool outlives a scene change, so its objects must not be destroyed with the scene.
    engine::Object::DontDestroyOnLoad(go);
    followAudios_.emplace_back(follow);
    return follow;
}

void SoundManager::PlayAudioByObject(engine::GameObject* go, const std::string& name) {
    if (isAudioOpen_)
        PlayAudioByObject(go, name, skillSoundEffectPath);
}

void SoundManager::PlayAudioByObject(engine::GameObject* go, const std::string& name,
                                     const std::string& prefix) {
    if (!go)
        return;
    const std::string path = prefix + name;
    if (path.empty())
        return;
    FollowAudioSource* follow = IdleFollowSource();
    if (!follow)
        return;
    // If the clip is missing, a source just added stays idle in the pool for the next sound.
    engine::AudioClip* clip = CachedClip(path);
    if (!clip)
        return;
    follow->Play(go->transform(), clip);
}

void SoundManager::Puase(bool paused) {
    // Ending the pause restores the state of the switch, so a channel that was switched off stays
    // muted.
    if (auto* voice = voiceSource())
        voice->mute = paused ? true : !isAudioOpen_;
    if (auto* music = musicSource())
        music->mute = paused ? true : !isMusicOpen_;
    for (const auto& follow : followAudios_)
        if (FollowAudioSource* f = follow.get())
            f->SetMute(paused);
}

void SoundManager::ClearClip() {
    // Clips are handed back by path, so the keys must be read before the map is cleared.
    for (const auto& [path, clip] : map)
        Resourcer::Recycle(std::string_view(path));
    map.clear();
}

void SoundManager::ShutDown() {
    // This may destroy the object itself, so no member may be used afterwards. A pointer obtained
    // from instance() keeps it alive.
    Shared().reset();
}

}  // namespace Solvane::Asset
