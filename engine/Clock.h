#pragma once
// Injectable clocks, safe to read from any thread: a monotonic clock (real time since
// start-up) and a UTC wall clock with a settable local time-zone offset. Tests install a
// SteppedClock, which the player advances by each frame's delta.

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    virtual double MonotonicSeconds() const = 0;
    virtual std::int64_t WallMillis() const = 0;  // UTC milliseconds since 1970-01-01
    // Called by the player once per frame with the unscaled delta.
    virtual void OnFrame(double /*dt*/) {}
};

class SystemClock final : public IClock {
public:
    SystemClock();
    double MonotonicSeconds() const override;
    std::int64_t WallMillis() const override;

private:
    std::int64_t startNanos_;
};

// A clock that moves only when told: by the player's frames and by Advance.
class SteppedClock final : public IClock {
public:
    explicit SteppedClock(std::int64_t wallStartMillis = 1767225600000 /* 2026-01-01 */);
    double MonotonicSeconds() const override;
    std::int64_t WallMillis() const override;
    void OnFrame(double dt) override { Advance(dt); }
    void Advance(double seconds);
    void SetWallMillis(std::int64_t millis);

private:
    std::atomic<std::int64_t> micros_{0};
    std::atomic<std::int64_t> wallStartMicros_;
};

class Clock {
public:
    static IClock& Current();
    static void Install(std::shared_ptr<IClock> clock);  // none restores the system clock
    static double RealtimeSinceStartup() { return Current().MonotonicSeconds(); }
    static std::int64_t RealtimeMillis() {
        return static_cast<std::int64_t>(Current().MonotonicSeconds() * 1000.0);
    }
    static std::int64_t UtcMillis() { return Current().WallMillis(); }
    static std::int64_t LocalMillis() { return UtcMillis() + TimeZoneOffsetMinutes() * 60000LL; }
    static int TimeZoneOffsetMinutes();
    static void SetTimeZoneOffsetMinutes(int minutes);
};

}  // namespace engine
