#pragma once
// Passes frames to the scripts: Update calls the global OnUpdate(deltaTime,
// unscaledDeltaTime), LateUpdate calls OnLateUpdate(), FixedUpdate calls
// OnFixedUpdate(fixedDeltaTime), each only when the scripts define it (looked up raw, every
// frame, so scripts may define them late). The host's per-frame component drives it.
// A stopped loop, or one whose state is gone, does nothing.

#include <cstdint>
#include <initializer_list>

namespace luabind {

class State;

class Loop {
public:
    explicit Loop(State& state);

    void Update(double deltaTime, double unscaledDeltaTime);
    void LateUpdate();
    void FixedUpdate(double fixedDeltaTime);

    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }

private:
    // Calls the global function when it exists, with the numbers as its arguments.
    void CallGlobal(const char* name, std::initializer_list<double> arguments);
    std::uint64_t generation_;
    bool stopped_ = false;
};

}  // namespace luabind
