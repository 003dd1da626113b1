#pragma once
// The shape every asynchronous operation shares (bundle, resource, scene and URL loads derive
// from it): a done flag, progress from 0 to 1, a recorded priority and completion callbacks.
// Done never turns true inside the call that started the operation: derived classes report
// FinishWork (from any thread) and the frame pump makes the operation done at step 2 of the
// next frame, then runs its completion callbacks there.
//
//   auto op = std::make_shared<MyLoad>(...);
//   engine::AsyncOperation::Track(op);   // the pump polls it every frame until done

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    float progress() const { return progress_.load(std::memory_order_acquire); }
    int priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }

    // Runs on the main thread when the operation becomes done; at once when it already is.
    void OnCompleted(std::function<void(AsyncOperation&)> callback);

    // Hands the operation to the frame pump, which keeps it alive and polls it until done.
    static void Track(std::shared_ptr<AsyncOperation> operation);
    // Operations the pump is still polling (for tests).
    static std::size_t TrackedCount();

protected:
    AsyncOperation() = default;

    // Called on the main thread at step 2 of each frame while not done.
    virtual void Poll() {}
    // Called on the main thread just before done turns true.
    virtual void OnDone() {}
    // The work has finished; done follows at the next frame's step 2. Any thread.
    void FinishWork() { workFinished_.store(true, std::memory_order_release); }
    bool workFinished() const { return workFinished_.load(std::memory_order_acquire); }
    void SetProgress(float progress);

private:
    friend struct AsyncOperationPump;
    std::atomic<bool> workFinished_{false};
    std::atomic<bool> done_{false};
    std::atomic<float> progress_{0.0f};
    int priority_ = 0;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

// Internal: run by the player at step 2, and reset between players.
struct AsyncOperationPump {
    static void Pass();
    static void Clear();
};

}  // namespace engine
