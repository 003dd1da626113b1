/*
 * Records, uploads, downloads, plays and transcribes voice messages through a shared voice engine
 * and reports results to three script callbacks. Init only stores the application's identity;
 * Login or ReLogin hands it to the engine, so Init has to come first. Until a login has obtained
 * the engine, the voice operations refuse with a log line. Results of uploads, downloads, playback
 * and transcription come back through the On... handlers, while Update polls the engine. Paths
 * given by scripts are resolved under the temporary cache folder before the engine gets them.
 */
#include "platform/VoiceInterface.h"

#include <chrono>
#include <filesystem>

#include "engine/Application.h"
#include "host/core/EditionSettings.h"
#include "host/core/Engine.h"
#include "host/core/PathJoin.h"
#include "luabind/DebugLog.h"
#include "luabind/Stack.h"

namespace {

void Debug(const std::string& text) {
    luabind::DebugLog::Log(text);
}

// 100-nanosecond intervals since 1601-01-01 UTC.
std::uint64_t FileTimeNow() {
    // The gap is 11,644,473,600 seconds, written as 100-nanosecond intervals at 10,000,000 to the
    // second.
    constexpr std::uint64_t kEpochDifference = 116444736000000000ULL;  // 1601 to 1970
    auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Dividing by 100 brings the clock to the same unit: one second, 1,000,000,000 nanoseconds,
    // adds 10,000,000 intervals.
    return kEpochDifference + static_cast<std::uint64_t>(since1970.count() / 100);
}

}  // namespace

std::shared_ptr<VoiceInterface> VoiceInterface::GetIns() {
    static std::shared_ptr<VoiceInterface> instance = std::make_shared<VoiceInterface>();
    // Tried on each call, since the host may not exist yet when the instance is first made.
    instance->FollowHost();
    return instance;
}

std::string VoiceInterface::cachePath() {
    return engine::Application::temporaryCachePath() + "/";
}

std::string VoiceInterface::Endpoint() {
    return "udp://" + Core::EditionSettings::Current().voiceHost + ":" +
           std::to_string(kEndpointPort);
}

void VoiceInterface::FollowHost() {
    Engine* host = Engine::instance();
    // A host already followed is skipped, so its delegates are not added twice; a different host
    // gets its own pair.
    if (!host || host_ == host)
        return;
    host_ = host;
    host->AddPauseDelegate([this] {
        isPause = true;
        if (m_voiceengine)
            m_voiceengine->Pause();
    });
    host->AddResumeDelegate([this] {
        isPause = false;
        if (m_voiceengine)
            m_voiceengine->Resume();
    });
}

void VoiceInterface::Update(float delta) {
    (void)delta;
    FollowHost();
    if (m_voiceengine)
        m_voiceengine->Poll();
}

// Nothing reaches the engine here, so the answer is 0 in every case. Values changed after a login
// take effect at the next ReLogin.
std::int32_t VoiceInterface::Init(const std::string& appid, const std::string& appKey) {
    _appid = appid;
    _appKey = appKey;
    return 0;
}

void VoiceInterface::SetLuaCallback(luabind::Function unload, luabind::Function translate,
                                    luabind::Function play) {
    unloadEnd = std::move(unload);
    translateEnd = std::move(translate);
    playEnd = std::move(play);
}

std::int32_t VoiceInterface::Login(const std::string& uid, std::int32_t mode,
                                   std::int32_t maxTime) {
    // With an engine already held the login is not repeated, even for another uid or mode; ReLogin
    // is the way to change those.
    if (m_voiceengine)
        return 0;
    return ReLogin(uid, mode, maxTime);
}

std::int32_t VoiceInterface::ReLogin(const std::string& uid, std::int32_t mode,
                                     std::int32_t maxTime) {
    m_voiceengine = sdk::VoiceEngine::GetEngine();
    if (!m_voiceengine)
        return -1000;
    m_voiceengine->SetServerInfo(Endpoint());
    // The remaining steps run whatever this code is, and it becomes the method's answer; failures
    // further down do not change it.
    int code = m_voiceengine->SetAppInfo(_appid, _appKey, uid);
    m_voiceengine->Init();
    switch (mode) {
        case 2:
            m_voiceengine->SetMode(sdk::VoiceEngine::Mode::Translation);
            break;
        case 1:
            m_voiceengine->SetMode(sdk::VoiceEngine::Mode::Messages);
            break;
        case 0:
            m_voiceengine->SetMode(sdk::VoiceEngine::Mode::RealTime);
            break;
        // An unlisted mode sets nothing, so the engine stays in the mode it had.
        default:
            break;
    }
    m_voiceengine->ApplyMessageKey(kMessageKeyTimeoutMs);
    m_voiceengine->SetMaxMessageLength(maxTime);
    // isAdd limits this to the first login; a later ReLogin does not set the handlers again.
    if (!isAdd) {
        RegisterCompletions();
        isAdd = true;
    }
    std::error_code ec;
    // With ec a file system failure is reported rather than thrown, so a missing folder is logged
    // and the login still completes.
    std::filesystem::create_directories(cachePath(), ec);
    if (ec)
        Debug("voice cache folder not made: " + ec.message());
    return code;
}

// The handlers hold a bare this, so the engine must not call them after this object is gone.
void VoiceInterface::RegisterCompletions() {
    sdk::VoiceEngine::Handlers handlers;
    handlers.applyMessageKey = [this](int code) { OnApplyMessageKey(code); };
    handlers.upload = [this](int code, const std::string& path, const std::string& id) {
        OnUpload(code, path, id);
    };
    handlers.download = [this](int code, const std::string& path, const std::string& id) {
        OnDownload(code, path, id);
    };
    handlers.play = [this](int code, const std::string& path) { OnPlay(code, path); };
    handlers.speechToText = [this](int code, const std::string& id, const std::string& text) {
        OnSpeechToText(code, id, text);
    };
    m_voiceengine->SetHandlers(std::move(handlers));
}

// There are three kinds of answer: nothing when the call is refused here, the engine's code as
// text when recording would not start, and the file path once it runs. A caller has to tell a code
// from a path by its content.
std::optional<std::string> VoiceInterface::RecordStart() {
    if (!m_voiceengine) {
        Debug("RecordStart error :  voiceEngine is null");
        return std::nullopt;
    }
    if (isRecording_) {
        Debug("RecordStart error : isRecording");
        return std::nullopt;
    }
    filePath_ = cachePath() + std::to_string(FileTimeNow()) + ".amr";
    int code = m_voiceengine->StartRecording(filePath_);
    if (code != 0)
        return std::to_string(code);
    // Set only after the engine accepted the file, so a failed start can be tried again.
    isRecording_ = true;
    return filePath_;
}

std::optional<std::vector<std::string>> VoiceInterface::RecordStop() {
    if (!m_voiceengine) {
        Debug("RecordStop error :  voiceEngine is null");
        return std::nullopt;
    }
    isRecording_ = false;
    m_voiceengine->StopRecording();
    unsigned bytes = 0;
    float seconds = 0;
    m_voiceengine->GetFileParam(filePath_, bytes, seconds);
    // std::to_string writes six decimals: 2.500000 is trimmed to 2.5, and 3.000000 becomes "3."
    // and then 3. Trimming stops at the point, so 10.000000 gives 10 and keeps its own zero.
    std::string length = std::to_string(seconds);
    length.erase(length.find_last_not_of('0') + 1);
    if (!length.empty() && length.back() == '.')
        length.pop_back();
    return std::vector<std::string>{filePath_, length};
}

std::optional<std::string> VoiceInterface::UnderCache(const std::string& name,
                                                      const char* what) const {
    std::string root = engine::Application::temporaryCachePath();
    std::string relative = name;
    // Scripts may pass the full path that RecordStart returned or a name relative to the cache.
    // The folder is cut off the front so both forms reach UnderRoot alike: with the cache in
    // /tmp/c, "/tmp/c/5.amr" and "5.amr" both become "5.amr".
    std::string prefix = cachePath();
    if (relative.rfind(prefix, 0) == 0)
        relative = relative.substr(prefix.size());
    // With an empty root there is no folder to confine the name to, so the name is refused.
    auto path = root.empty() ? std::nullopt : Core::PathJoin::UnderRoot(root, relative);
    if (!path)
        Debug(std::string(what) + " refused: not a file of the voice cache");
    return path;
}

void VoiceInterface::UnloadVoice(const std::string& filePath) {
    if (!m_voiceengine) {
        Debug("UnloadVoice error :  voiceEngine is null");
        return;
    }
    if (auto path = UnderCache(filePath, "UnloadVoice"))
        m_voiceengine->UploadRecordedFile(*path, kUploadTimeoutMs);
}

void VoiceInterface::TranslateVoice(const std::string& fileID) {
    if (!m_voiceengine) {
        Debug("TranslateVoice error :  voiceEngine is null");
        return;
    }
    m_voiceengine->SpeechToText(fileID, 0, kSpeechToTextTimeoutMs);
}

bool VoiceInterface::PlayVoice(const std::string& fileID) {
    if (!m_voiceengine) {
        Debug("PlayVoice error :  voiceEngine is null");
        return false;
    }
    // Forgets the earlier request first: if its download finishes later, it ends in PlayEnd(false)
    // instead of cutting into this playback.
    curPlayVoiceId_.reset();
    // A file id names a file directly under the cache folder.
    std::optional<std::string> path;
    if (fileID.find_first_of("/\\") == std::string::npos &&
        !engine::Application::temporaryCachePath().empty())
        path = Core::PathJoin::UnderRoot(engine::Application::temporaryCachePath(), fileID);
    if (!path) {
        Debug("PlayVoice refused: not a voice file id");
        return false;
    }
    std::error_code ec;
    // A check that fails with an error counts as a missing file and leads to a download.
    if (std::filesystem::exists(*path, ec)) {
        m_voiceengine->StopPlayFile();
        m_voiceengine->PlayRecordedFile(*path);
        return true;
    }
    // OnDownload compares against this id to decide whether to play. The true returned below means
    // that the download was requested, not that anything is playing yet.
    curPlayVoiceId_ = fileID;
    m_voiceengine->DownloadRecordedFile(fileID, *path, kDownloadTimeoutMs);
    return true;
}

bool VoiceInterface::PlayVoiceFile(const std::string& filePath) {
    if (!m_voiceengine) {
        Debug("PlayVoiceFile error :  voiceEngine is null");
        return false;
    }
    // Playing a local file also cancels the playback that a pending download would have started.
    curPlayVoiceId_.reset();
    auto path = UnderCache(filePath, "PlayVoiceFile");
    if (!path)
        return false;
    m_voiceengine->StopPlayFile();
    m_voiceengine->PlayRecordedFile(*path);
    return true;
}

bool VoiceInterface::StopPlayVoice() {
    if (!m_voiceengine) {
        Debug("StopPlayVoice error :  voiceEngine is null");
        return false;
    }
    m_voiceengine->StopPlayFile();
    return true;
}

void VoiceInterface::PlayEnd(bool ok) const {
    // The script may not have set a callback, so a result can arrive with nobody to tell.
    if (playEnd.Alive())
        playEnd.Call(ok);
}

void VoiceInterface::OnApplyMessageKey(int code) {
    Debug("OnApplyMessageKeyComplete");
    if (code == sdk::VoiceEngine::kKeyApplied)
        Debug("OnApplyMessageKeyComplete ok  " + std::to_string(code));
    else
        Debug("OnApplyMessageKeyComplete error : " + std::to_string(code));
}

void VoiceInterface::OnUpload(int code, const std::string& path, const std::string& fileId) {
    Debug("OnUploadReccordFileComplete");
    if (code == sdk::VoiceEngine::kUploadDone) {
        m_fileid = fileId;
        if (unloadEnd.Alive())
            unloadEnd.Call(path, fileId);
        std::string len = std::to_string(fileId.size());
        Debug("OnUploadReccordFileComplete succ, filepath:" + path + " fileid len=" + len +
              " fileid:" + fileId + " fileid len=" + len);
    } else {
        // A failure passes an empty value in place of the id and adds the code as a third
        // argument; a success passes two arguments.
        if (unloadEnd.Alive())
            unloadEnd.Call(path, std::optional<std::string>(), code);
        Debug("OnUploadReccordFileComplete err, filepath:" + path + " fileid:" + fileId);
    }
}

void VoiceInterface::OnDownload(int code, const std::string& path, const std::string& fileId) {
    Debug("OnDownloadRecordFileComplete");
    if (code == sdk::VoiceEngine::kDownloadDone) {
        Debug("OnDownloadRecordFileComplete succ, filepath:" + path + " fileid:" + fileId);
        // Only the latest wanted id plays: after requests for A and then B, the download of A
        // fails this test and reports false, while that of B starts playing.
        if (curPlayVoiceId_ && *curPlayVoiceId_ == fileId) {
            m_voiceengine->StopPlayFile();
            m_voiceengine->PlayRecordedFile(path);
            // No result is reported yet; OnPlay does that when the playback completes.
            return;
        }
    } else {
        Debug("OnDownloadRecordFileComplete error");
    }
    // Reached by a failed download and by a finished one that is no longer wanted.
    PlayEnd(false);
}

void VoiceInterface::OnPlay(int code, const std::string& path) {
    Debug("OnPlayRecordFilComplete");
    if (code == sdk::VoiceEngine::kPlayDone) {
        Debug("OnPlayRecordFilComplete succ, filepath:" + path);
        PlayEnd(true);
    } else {
        Debug("OnPlayRecordFilComplete error");
        PlayEnd(false);
    }
}

void VoiceInterface::OnSpeechToText(int code, const std::string& fileId, const std::string& text) {
    Debug("OnSpeechToText");
    if (code == sdk::VoiceEngine::kSpeechToTextDone) {
        Debug("OnSpeechToText succ, result:" + text);
        // The first argument tells how to read the third: the recognised text on success, the
        // engine's numeric code on failure.
        if (translateEnd.Alive())
            translateEnd.Call(true, fileId, text);
    } else {
        Debug("OnSpeechToText error," + std::to_string(code));
        if (translateEnd.Alive())
            translateEnd.Call(false, fileId, code);
    }
}

// host_ is left as it is, so a host already followed does not get its delegates twice. Clearing
// isAdd makes the next login set the handlers again.
void VoiceInterface::ResetForTests() {
    m_voiceengine = nullptr;
    _appid.clear();
    _appKey.clear();
    m_fileid.clear();
    filePath_.clear();
    unloadEnd = {};
    translateEnd = {};
    playEnd = {};
    isRecording_ = false;
    curPlayVoiceId_.reset();
    isAdd = false;
    s_strLog.clear();
    userId.clear();
    isPause = false;
}
