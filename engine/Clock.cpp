/*
 * Provides the process-wide current clock, with a real and a manually stepped implementation.
 * Readers load a raw pointer without locking, while Install swaps the owning pointer under a mutex
 * and then publishes the new address. Replaced clocks are kept, so a reference from Current stays
 * valid after a swap.
 */
#include "engine/Clock.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::int64_t SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<IClock> clock = std::make_shared<SystemClock>();
    std::atomic<IClock*> raw{nullptr};
    std::atomic<int> zoneMinutes{0};
    // Publishes the default clock at construction, so Current has an object to return before any
    // Install.
    ClockSlot() { raw = clock.get(); }
};

ClockSlot& Slot() {
    static ClockSlot slot;
    return slot;
}

}  // namespace

SystemClock::SystemClock() : startNanos_(SteadyNanos()) {}

double SystemClock::MonotonicSeconds() const {
    return (SteadyNanos() - startNanos_) * 1e-9;
}

std::int64_t SystemClock::WallMillis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

SteppedClock::SteppedClock(std::int64_t wallStartMillis)
    : wallStartMicros_(wallStartMillis * 1000) {}

double SteppedClock::MonotonicSeconds() const {
    return micros_.load() * 1e-6;
}

std::int64_t SteppedClock::WallMillis() const {
    return (wallStartMicros_.load() + micros_.load()) / 1000;
}

void SteppedClock::Advance(double seconds) {
    // Zero, negative and NaN steps are ignored, so time never runs backwards. Adding 0.5 rounds to
    // the nearest microsecond: 0.0166667 s becomes 16667.
    if (seconds > 0)
        micros_.fetch_add(static_cast<std::int64_t>(seconds * 1e6 + 0.5));
}

void SteppedClock::SetWallMillis(std::int64_t millis) {
    // WallMillis adds the elapsed time back, so it is subtracted here. Setting 5000 ms after 2 s
    // stores 3000000 µs, which reads as 5000.
    wallStartMicros_ = millis * 1000 - micros_.load();
}

IClock& Clock::Current() {
    return *Slot().raw.load(std::memory_order_acquire);
}

void Clock::Install(std::shared_ptr<IClock> clock) {
    auto& slot = Slot();
    std::lock_guard lock(slot.mutex);
    // The previous clock stays owned by the slot's history so readers on other threads
    // never see a freed object.
    static std::vector<std::shared_ptr<IClock>> retired;
    retired.push_back(slot.clock);
    // A new SystemClock counts from its own creation, so monotonic time restarts near 0.
    slot.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
    slot.raw.store(slot.clock.get(), std::memory_order_release);
}

int Clock::TimeZoneOffsetMinutes() {
    return Slot().zoneMinutes.load();
}

void Clock::SetTimeZoneOffsetMinutes(int minutes) {
    Slot().zoneMinutes = minutes;
}

}  // namespace engine
