#pragma once
// Frame time, driven by Player::Step. Scaled delta = unscaled delta × time scale. During fixed
// steps deltaTime reads the fixed delta. Real time since start-up comes from engine::Clock.

namespace engine {

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);  // negative or NaN: an error line, 0
    static float time();                    // scaled time since the player started
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // positive only; else an error line
    static float fixedTime();                      // scaled time of the last fixed step
    static bool inFixedTimeStep();
    static int frameCount();
    static double realtimeSinceStartup();

    // Internal: the player's frame pump.
    static void BeginFrame(double unscaledDelta);  // step 1
    static int FixedStepsDue();                    // step 4: whole fixed deltas, at most 8
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();
};

}  // namespace engine
