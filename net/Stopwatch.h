#pragma once
// A stopwatch that one thread starts and another stops, without a lock (real time).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace Solvane::Net {

class Stopwatch {
public:
    // Starts from zero unless it is running.
    void StartIfStopped() {
        if (!running_.load(std::memory_order_acquire)) {
            startNanos_.store(Now(), std::memory_order_relaxed);
            running_.store(true, std::memory_order_release);
        }
    }
    // Stops it; the elapsed milliseconds when it was running.
    std::optional<std::int64_t> StopMillis() {
        if (!running_.exchange(false, std::memory_order_acq_rel)) {
            return std::nullopt;
        }
        return (Now() - startNanos_.load(std::memory_order_relaxed)) / 1000000;
    }
    void Stop() { running_.store(false, std::memory_order_release); }
    bool running() const { return running_.load(std::memory_order_acquire); }

private:
    static std::int64_t Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::atomic<bool> running_{false};
    std::atomic<std::int64_t> startNanos_{0};
};

}  // namespace Solvane::Net
