#pragma once
// The voice-chat SDK's engine. This build carries no voice SDK: the engine is a scripted
// stand-in. Each operation answers a code (0 unless a test scripted another) and is recorded;
// recording writes a small file at its path when stopped, a download writes one where it was
// asked to. Completions (message key applied, upload, download, play, speech to text) are
// queued by the test, or by the automatic rules below, and delivered only inside Poll, on the
// caller's thread. Credentials given to SetAppInfo are kept apart from the readable record.
//
// Automatic rules (on unless switched off): applying the message key completes with 7, an
// upload with 11 and the file id "voice-N", a download with 13, a play with 21, speech to
// text with 15 and the text "text of ID". A scripted completion code replaces the success.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sdk {

class VoiceEngine {
public:
    enum class Mode { RealTime = 0, Messages = 1, Translation = 2 };
    static constexpr int kKeyApplied = 7, kUploadDone = 11, kDownloadDone = 13,
                         kSpeechToTextDone = 15, kPlayDone = 21;

    struct Handlers {
        std::function<void(int code)> applyMessageKey;
        std::function<void(int code, const std::string& path, const std::string& fileId)> upload;
        std::function<void(int code, const std::string& path, const std::string& fileId)> download;
        std::function<void(int code, const std::string& path)> play;
        std::function<void(int code, const std::string& fileId, const std::string& text)>
            speechToText;
    };

    // The engine, or none when the SDK is not available (SetAvailable).
    static VoiceEngine* GetEngine();
    static void SetAvailable(bool available);
    // Tests: a new engine with nothing scripted.
    static void Reset();

    int SetServerInfo(const std::string& url);
    int SetAppInfo(const std::string& appId, const std::string& appKey, const std::string& openId);
    int Init();
    int SetMode(Mode mode);
    int ApplyMessageKey(int timeoutMs);
    int SetMaxMessageLength(int ms);
    int Poll();
    int Pause();
    int Resume();
    int StartRecording(const std::string& path);
    int StopRecording();
    int GetFileParam(const std::string& path, unsigned& bytes, float& seconds);
    int UploadRecordedFile(const std::string& path, int timeoutMs);
    int DownloadRecordedFile(const std::string& fileId, const std::string& path, int timeoutMs);
    int PlayRecordedFile(const std::string& path);
    int StopPlayFile();
    int SpeechToText(const std::string& fileId, int language, int timeoutMs);
    void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    // Scripting: the code an operation answers ("StartRecording", ...), the code its
    // completion carries ("upload", "download", "play", "speechToText", "applyMessageKey"),
    // the recorded length, the automatic rules, and completions queued by hand.
    void SetCode(const std::string& operation, int code) { codes_[operation] = code; }
    void SetCompletionCode(const std::string& completion, int code) {
        completionCodes_[completion] = code;
    }
    void SetRecordedSeconds(float seconds) { recordedSeconds_ = seconds; }
    void SetAutoComplete(bool on) { autoComplete_ = on; }
    void QueueCompletion(std::function<void(const Handlers&)> completion);

    // Every operation in order ("SetServerInfo:udp://host:10001", "StartRecording:PATH", ...).
    const std::vector<std::string>& calls() const { return calls_; }
    const std::string& appId() const { return appId_; }
    bool paused() const { return paused_; }
    std::size_t queuedCompletions() const { return queue_.size(); }

private:
    int Answer(const std::string& operation, const std::string& detail = "");
    int CompletionCode(const std::string& completion, int success) const;

    Handlers handlers_;
    std::map<std::string, int> codes_, completionCodes_;
    std::deque<std::function<void(const Handlers&)>> queue_;
    std::vector<std::string> calls_;
    std::string appId_, appKey_, openId_;
    std::string recordingPath_;
    float recordedSeconds_ = 2.0f;
    int uploads_ = 0;
    bool autoComplete_ = true;
    bool paused_ = false;
};

}  // namespace sdk
