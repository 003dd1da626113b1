/*
 * Measures the time since the last Reset against a millisecond budget, which lengthy work polls
 * through TimeOut to know when to stop. The start, priority and budget sit in one shared state
 * made on first use.
 */
#include "legacy/ResourceTimeControl.h"

#include <cmath>

#include "engine/Clock.h"
#include "legacy/ResourceConfig.h"

namespace GameResource {

namespace {

struct State {
    std::int64_t start = ResourceTimeControl::Now();
    BackLoadingPriority priority = BackLoadingPriority::Normal;
    // Has to agree with the default priority: setting Normal on a fresh state returns early and
    // keeps this value.
    std::int64_t budget = 10;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

std::int64_t ResourceTimeControl::Now() {
    return static_cast<std::int64_t>(
        std::llround(engine::Clock::Current().MonotonicSeconds() * static_cast<double>(Frequency)));
}

void ResourceTimeControl::Reset() {
    TheState().start = Now();
}

std::int64_t ResourceTimeControl::ElapsedMilliseconds() {
    // Multiplying first keeps fractions of a second; at a million ticks per second, 2500 ticks
    // give 2, where dividing first would give 0.
    return (Now() - TheState().start) * 1000 / Frequency;
}

bool ResourceTimeControl::TimeOut() {
    // Whole milliseconds are compared, so with a budget of 10, 10.9 ms still counts as 10 and time
    // runs out at 11.
    return ElapsedMilliseconds() > TheState().budget;
}

void ResourceTimeControl::SetBackLoadingPriority(BackLoadingPriority priority) {
    State& state = TheState();
    if (priority == state.priority)
        return;
    state.priority = priority;
    state.budget = ResourceConfig::GetBackLoadingTime(priority);
}

BackLoadingPriority ResourceTimeControl::GetBackLoadingPriority() {
    return TheState().priority;
}

std::int64_t ResourceTimeControl::budgetMilliseconds() {
    return TheState().budget;
}

void ResourceTimeControl::ResetState() {
    // A new State also restarts the clock, since its start is read on construction.
    TheState() = State{};
}

}  // namespace GameResource
