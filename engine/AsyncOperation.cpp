/*
 * Keeps a shared list of running operations and takes each one from started to done. Track adds to
 * the list, and Pass polls a copy of it. An operation that has reported its work finished then
 * gets OnDone, full progress, the done flag and its callbacks, in that order. Exceptions from
 * these hooks are logged instead of passed on, so one failing operation does not stop the rest of
 * the pass.
 */
#include "engine/AsyncOperation.h"

#include "engine/Log.h"
#include "engine/detail/TypeName.h"
#include "engine/detail/World.h"

namespace engine {
namespace {

std::vector<std::shared_ptr<AsyncOperation>>& Tracked() {
    static std::vector<std::shared_ptr<AsyncOperation>> tracked;
    return tracked;
}

template <class F>
void Guarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + ": " + e.what(),
                       detail::ReadableTypeName(typeid(e)) + ": " + e.what());
    } catch (...) {
        Log::Exception(std::string(what) + ": unknown exception", "unknown exception");
    }
}

}  // namespace

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::SetProgress(float progress) {
    // The negated test also catches NaN, which fails every comparison and so becomes 0.
    if (!(progress >= 0.0f))
        progress = 0.0f;
    if (progress > 1.0f)
        progress = 1.0f;
    progress_.store(progress, std::memory_order_release);
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (!callback)
        return;
    if (isDone()) {
        Guarded("AsyncOperation completion", [&] { callback(*this); });
        return;
    }
    callbacks_.push_back(std::move(callback));
}

void AsyncOperation::Track(std::shared_ptr<AsyncOperation> operation) {
    if (operation && !operation->isDone())
        Tracked().push_back(std::move(operation));
}

std::size_t AsyncOperation::TrackedCount() {
    return Tracked().size();
}

void AsyncOperationPump::Pass() {
    detail::World::Scope scope;
    // Operations started during this pass are first polled in the next frame.
    std::vector<std::shared_ptr<AsyncOperation>> snapshot = Tracked();
    for (auto& op : snapshot) {
        if (op->isDone())
            continue;
        // If Poll throws, the operation stays tracked and is polled again in the next pass, unless
        // its work has already been reported finished.
        Guarded("AsyncOperation poll", [&] { op->Poll(); });
        if (!op->workFinished())
            continue;
        Guarded("AsyncOperation completion", [&] { op->OnDone(); });
        op->progress_.store(1.0f, std::memory_order_release);
        // This must precede the callbacks: one that calls OnCompleted again then has its new
        // callback run at once instead of being queued where no later pass would reach it.
        op->done_.store(true, std::memory_order_release);
        auto callbacks = std::move(op->callbacks_);
        op->callbacks_.clear();
        for (auto& callback : callbacks)
            Guarded("AsyncOperation completion", [&] { callback(*op); });
    }
    auto& tracked = Tracked();
    std::erase_if(tracked, [](const std::shared_ptr<AsyncOperation>& op) { return op->isDone(); });
}

void AsyncOperationPump::Clear() {
    Tracked().clear();
}

}  // namespace engine
