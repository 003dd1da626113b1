/*
 * Sends each message to the optional stderr sink and a bounded capture under one mutex, then on to
 * the hooks. A message from the main thread reaches them inside Write, while one from another
 * thread waits in a queue until DeliverQueued. Hooks run with the mutex released, and a per-thread
 * flag keeps their own messages from being handed to hooks again.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

constexpr std::size_t kCaptureLimit = 20000;

struct HookEntry {
    LogHookId id;
    LogHook hook;
};

struct LogState {
    std::mutex mutex;  // guards everything below
    std::vector<HookEntry> hooks;
    LogHookId nextHookId = 1;
    std::deque<LogMessage> queued;  // written off the main thread, waiting for hooks
    std::deque<LogMessage> capture;
    bool stderrSink = false;
    std::thread::id mainThread = std::this_thread::get_id();
};

LogState& State() {
    static LogState state;
    return state;
}

// Set while hooks run on this thread, so a message a hook writes is not handed to hooks again.
thread_local bool t_inHooks = false;

void CallHooks(const LogMessage& message) {
    // The hooks are copied under the lock and called without it, because std::mutex is not
    // recursive and a hook that writes or adds a hook would otherwise lock it twice. A hook
    // removed during this pass still receives the current message from the copy.
    std::vector<HookEntry> hooks;
    {
        std::lock_guard lock(State().mutex);
        hooks = State().hooks;
    }
    t_inHooks = true;
    for (auto& entry : hooks) {
        try {
            entry.hook(message.text, message.stack, message.kind);
        } catch (...) {
            // A failing hook must not stop the others or unwind into the writer.
        }
    }
    t_inHooks = false;
}

}  // namespace

std::string_view LogKindName(LogKind kind) {
    switch (kind) {
        case LogKind::Log:
            return "Log";
        case LogKind::Warning:
            return "Warning";
        case LogKind::Assert:
            return "Assert";
        case LogKind::Error:
            return "Error";
        case LogKind::Exception:
            return "Exception";
    }
    return "Log";
}

void Log::Write(LogKind kind, std::string_view text, std::string_view stack) {
    LogMessage message{kind, std::string(text), std::string(stack), std::this_thread::get_id()};
    bool main;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.stderrSink) {
            std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogKindName(kind).size()),
                         LogKindName(kind).data(), message.text.c_str());
            // Stacks are printed for errors and exceptions only, but the capture keeps them for
            // every kind.
            if (!message.stack.empty() && (kind == LogKind::Error || kind == LogKind::Exception))
                std::fprintf(stderr, "%s\n", message.stack.c_str());
        }
        s.capture.push_back(message);
        // One message is added at a time, so dropping one is enough to hold the limit: message
        // 20001 pushes out the first.
        if (s.capture.size() > kCaptureLimit)
            s.capture.pop_front();
        main = message.thread == s.mainThread;
        // A message written by a hook fails this test and the one below, so it ends in the capture
        // and the sink without being queued.
        if (!main && !t_inHooks) {
            s.queued.push_back(message);
            return;
        }
    }
    if (!t_inHooks)
        CallHooks(message);
}

LogHookId Log::AddHook(LogHook hook) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    LogHookId id = s.nextHookId++;
    s.hooks.push_back({id, std::move(hook)});
    return id;
}

void Log::RemoveHook(LogHookId id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (auto it = s.hooks.rbegin(); it != s.hooks.rend(); ++it) {
        if (it->id == id) {
            // A reverse iterator's base() lies one past its element, so the step forward comes
            // first. For the element at index 1, it.base() is index 2 and std::next(it).base() is
            // index 1.
            s.hooks.erase(std::next(it).base());
            return;
        }
    }
}

std::size_t Log::HookCount() {
    std::lock_guard lock(State().mutex);
    return State().hooks.size();
}

void Log::DeliverQueued() {
    std::deque<LogMessage> pending;
    {
        std::lock_guard lock(State().mutex);
        // Swapping empties the queue in one step, so other threads can go on writing while hooks
        // run. What they add meanwhile waits for the next call.
        pending.swap(State().queued);
    }
    for (const auto& message : pending)
        CallHooks(message);
}

void Log::SetMainThread(std::thread::id id) {
    std::lock_guard lock(State().mutex);
    State().mainThread = id;
}

std::thread::id Log::MainThread() {
    std::lock_guard lock(State().mutex);
    return State().mainThread;
}

bool Log::OnMainThread() {
    // MainThread takes the mutex, so this must not be called by code that already holds it.
    return std::this_thread::get_id() == MainThread();
}

void Log::SetStderrSink(bool on) {
    std::lock_guard lock(State().mutex);
    State().stderrSink = on;
}

std::vector<LogMessage> Log::Captured() {
    std::lock_guard lock(State().mutex);
    return {State().capture.begin(), State().capture.end()};
}

void Log::ClearCapture() {
    std::lock_guard lock(State().mutex);
    State().capture.clear();
}

std::size_t Log::CountCaptured(LogKind kind, std::string_view fragment) {
    std::lock_guard lock(State().mutex);
    std::size_t count = 0;
    for (const auto& m : State().capture)
        if (m.kind == kind && m.text.find(fragment) != std::string::npos)
            ++count;
    return count;
}

void Log::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.hooks.clear();
    s.queued.clear();
    s.capture.clear();
    // The caller becomes the main thread. The id counter is not restarted, so an id from before
    // the reset cannot remove a hook added later, and the stderr setting stays as it was.
    s.mainThread = std::this_thread::get_id();
}

}  // namespace engine
