/*
 * Answers voice operations with scripted codes and delivers their results later. An operation
 * other than Poll goes through Answer, which records it and looks up its code. When that code is 0
 * and automatic completion is on, operations that have a result queue a closure holding copies of
 * what it will report. Poll then runs the queue against the installed handlers. One process-wide
 * slot owns the engine and the flag that decides whether GetEngine hands it out.
 */
#include "sdk/VoiceEngine.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace sdk {

namespace {
struct Slot {
    std::unique_ptr<VoiceEngine> engine = std::make_unique<VoiceEngine>();
    bool available = true;
};
Slot& TheSlot() {
    static Slot slot;
    return slot;
}
void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}
}  // namespace

VoiceEngine* VoiceEngine::GetEngine() {
    Slot& slot = TheSlot();
    return slot.available ? slot.engine.get() : nullptr;
}

// Only hides or shows the engine; its scripted codes, handlers and queue survive while it is
// unavailable.
void VoiceEngine::SetAvailable(bool available) {
    TheSlot().available = available;
}

// Replacing the slot destroys the old engine, so pointers taken from GetEngine earlier must be
// fetched again and handlers set again. Availability returns to true.
void VoiceEngine::Reset() {
    TheSlot() = Slot{};
}

// The lookup uses the operation name alone, so a scripted code applies whatever the arguments:
// SetMode(Mode::Messages) records "SetMode:1" but looks up "SetMode". Calls that answer a failure
// are recorded too.
int VoiceEngine::Answer(const std::string& operation, const std::string& detail) {
    calls_.push_back(detail.empty() ? operation : operation + ":" + detail);
    auto it = codes_.find(operation);
    return it == codes_.end() ? 0 : it->second;
}

int VoiceEngine::CompletionCode(const std::string& completion, int success) const {
    auto it = completionCodes_.find(completion);
    return it == completionCodes_.end() ? success : it->second;
}

void VoiceEngine::QueueCompletion(std::function<void(const Handlers&)> completion) {
    queue_.push_back(std::move(completion));
}

int VoiceEngine::SetServerInfo(const std::string& url) {
    return Answer("SetServerInfo", url);
}

int VoiceEngine::SetAppInfo(const std::string& appId, const std::string& appKey,
                            const std::string& openId) {
    appId_ = appId;
    appKey_ = appKey;
    openId_ = openId;
    return Answer("SetAppInfo");
}

int VoiceEngine::Init() {
    return Answer("Init");
}

int VoiceEngine::SetMode(Mode mode) {
    return Answer("SetMode", std::to_string(static_cast<int>(mode)));
}

int VoiceEngine::ApplyMessageKey(int timeoutMs) {
    int code = Answer("ApplyMessageKey", std::to_string(timeoutMs));
    if (autoComplete_ && code == 0) {
        // The completion code is fixed here, when the operation is accepted; scripting another one
        // before the next Poll does not change a completion already queued.
        int done = CompletionCode("applyMessageKey", kKeyApplied);
        QueueCompletion([done](const Handlers& h) {
            if (h.applyMessageKey)
                h.applyMessageKey(done);
        });
    }
    return code;
}

int VoiceEngine::SetMaxMessageLength(int ms) {
    return Answer("SetMaxMessageLength", std::to_string(ms));
}

int VoiceEngine::Poll() {
    // Only what is queued now: a completion that queues another leaves it for the next poll.
    std::deque<std::function<void(const Handlers&)>> now;
    // Swapping also leaves queue_ free to grow while completions run, since a handler may start
    // another operation. With a play queued from inside the download handler, the download arrives
    // in this poll and the play in the next.
    now.swap(queue_);
    for (auto& completion : now)
        completion(handlers_);
    return 0;
}

int VoiceEngine::Pause() {
    paused_ = true;
    return Answer("Pause");
}

int VoiceEngine::Resume() {
    paused_ = false;
    return Answer("Resume");
}

int VoiceEngine::StartRecording(const std::string& path) {
    int code = Answer("StartRecording", path);
    // A refused start leaves the path unset, so a later stop has no file to write.
    if (code == 0)
        recordingPath_ = path;
    return code;
}

int VoiceEngine::StopRecording() {
    int code = Answer("StopRecording");
    // The file depends on a started recording, not on the code answered here. Clearing the path
    // afterwards keeps a second stop from writing it again.
    if (!recordingPath_.empty())
        WriteFile(recordingPath_, "#!AMR\n");
    recordingPath_.clear();
    return code;
}

int VoiceEngine::GetFileParam(const std::string& path, unsigned& bytes, float& seconds) {
    int code = Answer("GetFileParam", path);
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // A file that can't be measured reports 0 bytes and 0 seconds through the outputs, while the
    // returned code still comes from the script. The length is the scripted one, not derived from
    // the file.
    bytes = ec ? 0u : static_cast<unsigned>(size);
    seconds = ec ? 0.0f : recordedSeconds_;
    return code;
}

int VoiceEngine::UploadRecordedFile(const std::string& path, int timeoutMs) {
    int code = Answer("UploadRecordedFile", path + ":" + std::to_string(timeoutMs));
    if (autoComplete_ && code == 0) {
        int done = CompletionCode("upload", kUploadDone);
        // The counter moves only on success, so a failed upload carries an empty id and uses up no
        // number: success, failure, success gives "voice-1", "", "voice-2".
        std::string fileId = done == kUploadDone ? "voice-" + std::to_string(++uploads_) : "";
        QueueCompletion([done, path, fileId](const Handlers& h) {
            if (h.upload)
                h.upload(done, path, fileId);
        });
    }
    return code;
}

int VoiceEngine::DownloadRecordedFile(const std::string& fileId, const std::string& path,
                                      int timeoutMs) {
    int code = Answer("DownloadRecordedFile", fileId + ":" + std::to_string(timeoutMs));
    if (autoComplete_ && code == 0) {
        int done = CompletionCode("download", kDownloadDone);
        QueueCompletion([done, path, fileId](const Handlers& h) {
            // The file is written during Poll and before the handler runs, so the handler can play
            // it straight away. A failed download writes nothing.
            if (done == kDownloadDone)
                WriteFile(path, "#!AMR\n");
            if (h.download)
                h.download(done, path, fileId);
        });
    }
    return code;
}

int VoiceEngine::PlayRecordedFile(const std::string& path) {
    int code = Answer("PlayRecordedFile", path);
    if (autoComplete_ && code == 0) {
        int done = CompletionCode("play", kPlayDone);
        // The path is captured by value because the caller's string may be gone by the time Poll
        // runs this.
        QueueCompletion([done, path](const Handlers& h) {
            if (h.play)
                h.play(done, path);
        });
    }
    return code;
}

int VoiceEngine::StopPlayFile() {
    return Answer("StopPlayFile");
}

int VoiceEngine::SpeechToText(const std::string& fileId, int language, int timeoutMs) {
    int code = Answer("SpeechToText",
                      fileId + ":" + std::to_string(language) + ":" + std::to_string(timeoutMs));
    if (autoComplete_ && code == 0) {
        int done = CompletionCode("speechToText", kSpeechToTextDone);
        QueueCompletion([done, fileId](const Handlers& h) {
            // A failure still reports the file id, with empty text, so the handler can tell which
            // request ended.
            if (h.speechToText)
                h.speechToText(done, fileId, done == kSpeechToTextDone ? "text of " + fileId : "");
        });
    }
    return code;
}

}  // namespace sdk
