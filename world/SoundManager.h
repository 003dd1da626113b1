#pragma once
// The game's sounds on three channels under the main camera (looped music, voice lines,
// one-shot interface sounds) and on pooled follow sources for sounds of moving objects.
// Clips come through the asset facade and, except music, stay cached by asset path until
// ClearClip. Volume and switch changes before Init are stored and applied by Init. The host
// starts the channels at start-up through HostLinks::initSoundChannels (InstallLinks).
// Main thread only.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "world/FollowAudioSource.h"

namespace Solvane::Asset {

class SoundManager {
public:
    static constexpr const char* bgMusicPath = "Sound/BgMusic/";
    static constexpr const char* uiSoundEffectPath = "Sound/UISound/";
    static constexpr const char* skillSoundEffectPath = "Sound/SkillSound/";
    static constexpr std::int32_t maxAudioCount = 3;

    // Made on first use; SetInstance replaces it (null forgets it, as ShutDown does).
    static SoundManager& Instance();
    static std::shared_ptr<SoundManager> instance();
    static void SetInstance(std::shared_ptr<SoundManager> manager);
    // Fills HostLinks::initSoundChannels with Init on the instance.
    static void InstallLinks();

    void Init();
    bool PlayMusic(const std::string& name);
    bool PlayMusic(const std::string& name, const std::string& prefix);
    void StopMusic();
    const std::string& GetLastMusic() const { return lastMusic; }
    void PlayAudio(const std::string& name);
    void PlayAudio(const std::string& name, const std::string& prefix);
    void PlayVoice(const std::string& name);
    void PlayVoice(const std::string& name, const std::string& prefix);
    void PlayAudioByObject(engine::GameObject* go, const std::string& name);
    void PlayAudioByObject(engine::GameObject* go, const std::string& name,
                           const std::string& prefix);
    void Puase(bool paused);
    void ShutDown();
    void ClearClip();

    float musicVolume() const { return musicVolume_; }
    void SetMusicVolume(float volume);
    float soundVolume() const { return soundVolume_; }
    void SetSoundVolume(float volume);
    bool isAudioOpen() const { return isAudioOpen_; }
    void SetAudioOpen(bool open);
    bool isMusicOpen() const { return isMusicOpen_; }
    void SetMusicOpen(bool open);

    engine::AudioSource* source(int index) const;
    engine::AudioSource* musicSource() const { return source(0); }
    engine::AudioSource* voiceSource() const { return source(1); }
    engine::AudioSource* uiSource() const { return source(2); }
    const std::vector<engine::Handle<FollowAudioSource>>& followAudios() const {
        return followAudios_;
    }
    std::size_t cachedClipCount() const { return map.size(); }
    const std::string& lastRequest() const { return temp; }

private:
    // The cached clip of the path, loading and caching it on first use; none when missing.
    engine::AudioClip* CachedClip(const std::string& path, bool* loadedNow = nullptr);
    FollowAudioSource* IdleFollowSource();

    std::map<std::string, engine::Handle<engine::AudioClip>> map;
    std::string lastMusic;
    std::array<engine::Handle<engine::AudioSource>, maxAudioCount> sources;
    std::vector<engine::Handle<FollowAudioSource>> followAudios_;
    float musicVolume_ = 0.5f;
    float soundVolume_ = 0.5f;
    bool isAudioOpen_ = false;
    bool isMusicOpen_ = false;
    std::string temp;
};

}  // namespace Solvane::Asset
