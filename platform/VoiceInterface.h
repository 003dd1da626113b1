#pragma once
// Voice messages for the scripts: record, upload, speech to text, download and play, through
// the voice-chat SDK (sdk::VoiceEngine). A tick, so the frame loop polls the SDK (which
// delivers its completions inside the poll, on the main thread); it pauses and resumes with
// the application through the host component's pause and resume delegates.
//
// Recordings and downloads live in the temporary cache folder; file ids and paths from the
// scripts must stay under it (they are refused, logged, otherwise). The service credentials
// and the user id are never logged. The service host is an edition setting ("voiceHost").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "host/core/Tick.h"
#include "luabind/Ref.h"
#include "sdk/VoiceEngine.h"

class Engine;

class VoiceInterface : public Solvane::Utils::Tick {
public:
    static constexpr int kEndpointPort = 10001;
    static constexpr int kMessageKeyTimeoutMs = 15000, kUploadTimeoutMs = 15000,
                         kDownloadTimeoutMs = 10000, kSpeechToTextTimeoutMs = 6000;

    static std::shared_ptr<VoiceInterface> GetIns();
    // The temporary cache folder followed by "/".
    static std::string cachePath();
    // "udp://" + the voice host + ":10001".
    static std::string Endpoint();

    void Update(float delta) override;
    std::int32_t Init(const std::string& appid, const std::string& appKey);
    void SetLuaCallback(luabind::Function unloadEnd, luabind::Function translateEnd,
                        luabind::Function playEnd);
    std::int32_t Login(const std::string& uid, std::int32_t mode, std::int32_t maxTime);
    std::int32_t ReLogin(const std::string& uid, std::int32_t mode, std::int32_t maxTime);
    void Logout() {}
    std::optional<std::string> RecordStart();
    std::optional<std::vector<std::string>> RecordStop();
    void UnloadVoice(const std::string& filePath);
    void TranslateVoice(const std::string& fileID);
    bool PlayVoice(const std::string& fileID);
    bool PlayVoiceFile(const std::string& filePath);
    bool StopPlayVoice();

    bool isAdd = false;
    std::string s_strLog;
    std::string userId;

    // Read by tests.
    bool isRecording() const { return isRecording_; }
    const std::string& filePath() const { return filePath_; }
    const std::string& fileId() const { return m_fileid; }
    const std::optional<std::string>& curPlayVoiceId() const { return curPlayVoiceId_; }
    bool hasEngine() const { return m_voiceengine != nullptr; }
    // Tests: forgets the engine, the credentials, the callbacks and the state.
    void ResetForTests();

    // Registers the pause and resume delegates with the live host component, once per host.
    void FollowHost();

    VoiceInterface() = default;

private:
    void RegisterCompletions();
    // The path of a script-given name under the cache folder, or none (logged).
    std::optional<std::string> UnderCache(const std::string& name, const char* what) const;
    void OnApplyMessageKey(int code);
    void OnUpload(int code, const std::string& path, const std::string& fileId);
    void OnDownload(int code, const std::string& path, const std::string& fileId);
    void OnPlay(int code, const std::string& path);
    void OnSpeechToText(int code, const std::string& fileId, const std::string& text);
    void PlayEnd(bool ok) const;

    sdk::VoiceEngine* m_voiceengine = nullptr;
    std::string _appid, _appKey;
    std::string m_fileid;
    std::string filePath_;
    luabind::Function unloadEnd, translateEnd, playEnd;
    bool isRecording_ = false;
    std::optional<std::string> curPlayVoiceId_;
    engine::Handle<Engine> host_;
};
