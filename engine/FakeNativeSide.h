#pragma once
// The recording native side that stands in for the host activity and the SDKs behind it.
//
// Answers are scripted per method, optionally narrowed to a target class (the activity's, a
// returned object's, or a static call's class) and to a first argument: the most specific
// script wins. A script answers a value, a sequence (the last repeats) or a failure
// (NativeCallError). Unscripted methods answer none, or raise NativeCallError in strict mode,
// as a missing method does on a device. Returned objects are plain NativeObjects; their own
// answers are scripted under their class.
//
// Reply rules stand for the SDK answering later: when a matching call is made, the rule's
// messages go, after a number of frames (optionally from another thread), to the object and
// method that "initCallBackObject" named; before that call nothing is sent. Every call is
// logged with its frame. Main thread, but for the reply threads, which only send messages.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/NativeSide.h"

namespace engine {

class FakeNativeSide final : public INativeSide {
public:
    struct Call_ {
        std::string target;  // the class name of the object, or of the static call
        std::string method;
        std::vector<NativeArg> args;
        int frame = 0;
    };
    struct Reply {
        std::vector<std::string> messages;  // SdkMessage texts, sent in order
        int afterFrames = 1;                // 0: within the frame of the call (next delivery)
        bool fromOtherThread = false;
    };
    static constexpr const char* kActivityClass = "UnityPlayerActivity";
    static constexpr const char* kCallbackMethod = "initCallBackObject";

    FakeNativeSide();
    ~FakeNativeSide() override;

    std::optional<NativeObject> CurrentActivity() override;
    NativeValue Call(const NativeObject& target, const std::string& method,
                     const std::vector<NativeArg>& args) override;
    NativeValue CallStatic(const std::string& className, const std::string& method,
                           const std::vector<NativeArg>& args) override;

    // Scripting for any target.
    void Answer(const std::string& method, NativeValue value);
    void AnswerSequence(const std::string& method, std::vector<NativeValue> values);
    void Fail(const std::string& method, std::string text);
    // Scripting narrowed to a target class ("" any) and a first argument.
    void AnswerFor(const std::string& targetClass, const std::string& method, NativeValue value,
                   std::optional<NativeArg> firstArg = std::nullopt);
    void FailFor(const std::string& targetClass, const std::string& method, std::string text,
                 std::optional<NativeArg> firstArg = std::nullopt);
    // Strict: an unscripted method raises NativeCallError.
    void SetStrict(bool strict) { strict_ = strict; }
    // A new object of the class, to be answered by a script (its id is unique in this side).
    NativeObject NewObject(const std::string& className);
    // When method (on any target) is called, the reply follows.
    void ReplyTo(const std::string& method, Reply reply);
    // Scripts the side from a JSON text (see docs/scripting.md); false, logged, on a bad one.
    bool LoadScript(const std::string& json);

    const std::vector<Call_>& calls() const { return calls_; }
    // One line per call: "frame N: Target.method(arg, ...)".
    std::vector<std::string> CallLog() const;
    // Where replies go, once "initCallBackObject" named it.
    const std::optional<std::pair<std::string, std::string>>& callbackTarget() const {
        return callbackTarget_;
    }
    // Sends the replies due by this frame; the frame pump calls it at step 2.
    void SendDueReplies();
    std::size_t pendingReplies() const { return pending_.size(); }

private:
    struct Script {
        std::vector<NativeValue> values;
        std::size_t next = 0;
        std::optional<std::string> failure;
    };
    using Key = std::tuple<std::string, std::string, std::optional<NativeArg>>;
    struct Pending {
        int dueFrame;
        Reply reply;
    };
    class Pump;

    NativeValue Take(const std::string& target, const std::string& method,
                     const std::vector<NativeArg>& args);
    void Schedule(const Reply& reply);
    void Send(const Reply& reply);

    std::map<Key, Script> scripts_;
    std::map<std::string, Reply> replies_;
    std::vector<Pending> pending_;
    std::vector<Call_> calls_;
    std::optional<std::pair<std::string, std::string>> callbackTarget_;
    std::vector<std::jthread> senders_;
    std::shared_ptr<Pump> pump_;
    std::uint64_t nextObjectId_ = 100;
    bool strict_ = false;
};

}  // namespace engine
