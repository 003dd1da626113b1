/*
 * Records native calls, answers them from scripts and sends delayed replies. Instance and static
 * calls both end in Take, which logs the call, notes a callback target, queues a matching reply
 * and only then answers or throws. Queued replies wait until the pump, tracked as an async
 * operation, asks for the due ones, which then go out directly or from a thread. A reply is queued
 * only once a callback target is known.
 */
#include "engine/FakeNativeSide.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/AsyncOperation.h"
#include "engine/NativeMessages.h"
#include "engine/Time.h"

namespace engine {

// Polled at step 2 of each frame while the side lives; the player drops it between players,
// so scheduling tracks a new one.
class FakeNativeSide::Pump final : public AsyncOperation {
public:
    // Plain back pointer, not owning. The side clears it when it dies or replaces the pump, so a
    // pump still held elsewhere polls without effect.
    FakeNativeSide* owner = nullptr;

private:
    void Poll() override {
        if (owner)
            owner->SendDueReplies();
    }
};

namespace {
std::string ArgText(const NativeArg& arg) {
    if (const auto* text = std::get_if<std::string>(&arg))
        return "\"" + *text + "\"";
    return std::to_string(std::get<std::int32_t>(arg));
}
}  // namespace

FakeNativeSide::FakeNativeSide() = default;

// The pump is detached first because its tracker may outlive the side. Clearing the senders joins
// each thread.
FakeNativeSide::~FakeNativeSide() {
    if (pump_)
        pump_->owner = nullptr;
    senders_.clear();  // each only queues its messages
}

std::optional<NativeObject> FakeNativeSide::CurrentActivity() {
    if (Application::platform() != RuntimePlatform::Android)
        return std::nullopt;
    // The fixed id 1 can't clash with NewObject, whose ids start at 100.
    return NativeObject{kActivityClass, 1};
}

NativeValue FakeNativeSide::Call(const NativeObject& target, const std::string& method,
                                 const std::vector<NativeArg>& args) {
    return Take(target.className, method, args);
}

NativeValue FakeNativeSide::CallStatic(const std::string& className, const std::string& method,
                                       const std::vector<NativeArg>& args) {
    return Take(className, method, args);
}

void FakeNativeSide::Answer(const std::string& method, NativeValue value) {
    AnswerFor("", method, std::move(value));
}

void FakeNativeSide::AnswerSequence(const std::string& method, std::vector<NativeValue> values) {
    // Replaces any earlier script under the same key together with its position, so the sequence
    // starts at its first value.
    scripts_[Key{"", method, std::nullopt}] = Script{std::move(values), 0, std::nullopt};
}

void FakeNativeSide::Fail(const std::string& method, std::string text) {
    FailFor("", method, std::move(text));
}

void FakeNativeSide::AnswerFor(const std::string& targetClass, const std::string& method,
                               NativeValue value, std::optional<NativeArg> firstArg) {
    scripts_[Key{targetClass, method, std::move(firstArg)}] =
        Script{{std::move(value)}, 0, std::nullopt};
}

void FakeNativeSide::FailFor(const std::string& targetClass, const std::string& method,
                             std::string text, std::optional<NativeArg> firstArg) {
    scripts_[Key{targetClass, method, std::move(firstArg)}] = Script{{}, 0, std::move(text)};
}

NativeObject FakeNativeSide::NewObject(const std::string& className) {
    return NativeObject{className, nextObjectId_++};
}

void FakeNativeSide::ReplyTo(const std::string& method, Reply reply) {
    replies_[method] = std::move(reply);
}

std::vector<std::string> FakeNativeSide::CallLog() const {
    std::vector<std::string> lines;
    for (const auto& c : calls_) {
        std::string line =
            "frame " + std::to_string(c.frame) + ": " + c.target + "." + c.method + "(";
        for (std::size_t i = 0; i < c.args.size(); ++i)
            line += (i ? ", " : "") + ArgText(c.args[i]);
        lines.push_back(line + ")");
    }
    return lines;
}

// The order matters: the call is logged before anything can throw, and the reply is scheduled
// before the answer, so a method scripted to fail still gets its reply.
NativeValue FakeNativeSide::Take(const std::string& target, const std::string& method,
                                 const std::vector<NativeArg>& args) {
    calls_.push_back({target, method, args, Time::frameCount()});
    // Done before scheduling, so a reply rule on this very method already has a target. A later
    // call naming another pair replaces it, and the lookup below still runs.
    if (method == kCallbackMethod && args.size() >= 2 &&
        std::holds_alternative<std::string>(args[0]) &&
        std::holds_alternative<std::string>(args[1]))
        callbackTarget_.emplace(std::get<std::string>(args[0]), std::get<std::string>(args[1]));

    std::optional<NativeArg> first;
    if (!args.empty())
        first = args[0];
    Script* script = nullptr;
    // From most to least specific. The class outranks the argument: a script for the class with no
    // argument beats one for any class with the matching argument.
    for (const Key& key : {Key{target, method, first}, Key{target, method, std::nullopt},
                           Key{"", method, first}, Key{"", method, std::nullopt}}) {
        if (std::get<2>(key) && !first)
            continue;
        if (auto it = scripts_.find(key); it != scripts_.end()) {
            script = &it->second;
            break;
        }
    }
    auto reply = replies_.find(method);
    if (reply != replies_.end())
        Schedule(reply->second);
    if (!script) {
        // In strict mode a reply rule alone makes a method known; it then answers none.
        if (strict_ && reply == replies_.end())
            throw NativeCallError(target + "." + method + ": no such method");
        return {};
    }
    if (script->failure)
        throw NativeCallError(method + ": " + *script->failure);
    if (script->values.empty())
        return {};
    // The index stops at the last value: with two values a and b, calls give a, b, b, b.
    const NativeValue& v = script->values[std::min(script->next, script->values.size() - 1)];
    ++script->next;
    return v;
}

void FakeNativeSide::Schedule(const Reply& reply) {
    if (!callbackTarget_)
        return;  // the SDK does not know where to answer yet
    // A use count of 1 means only this side still holds the pump, so nobody polls it any more.
    if (!pump_ || pump_.use_count() == 1) {
        // Not tracked (first use, or the player dropped it): hand a new one to the pump.
        if (pump_)
            pump_->owner = nullptr;
        pump_ = std::make_shared<Pump>();
        pump_->owner = this;
        AsyncOperation::Track(pump_);
    }
    // A call in frame 10 with afterFrames 2 is due in frame 12; a negative delay counts as 0. The
    // rule is copied, so changing it later leaves queued replies alone.
    pending_.push_back({Time::frameCount() + std::max(reply.afterFrames, 0), reply});
}

void FakeNativeSide::SendDueReplies() {
    int now = Time::frameCount();
    // Due replies leave the queue before any is sent, in the order they were scheduled.
    std::vector<Pending> due;
    std::erase_if(pending_, [&](Pending& p) {
        if (p.dueFrame > now)
            return false;
        due.push_back(std::move(p));
        return true;
    });
    for (const auto& p : due)
        Send(p.reply);
}

void FakeNativeSide::Send(const Reply& reply) {
    if (!callbackTarget_)
        return;
    // The target is read at sending time, so a reply queued earlier goes to the latest one named.
    const std::string object = callbackTarget_->first;
    const std::string method = callbackTarget_->second;
    if (!reply.fromOtherThread) {
        for (const auto& m : reply.messages)
            NativeMessages::Send(object, method, m);
        return;
    }
    // The thread works on its own copies and never touches the side, whose members may change
    // meanwhile.
    senders_.emplace_back([object, method, messages = reply.messages] {
        for (const auto& m : messages)
            NativeMessages::Send(object, method, m);
    });
}

}  // namespace engine
