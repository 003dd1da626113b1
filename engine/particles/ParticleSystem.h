#pragma once
// A particle system as data: the main module (looping, duration, start delay, start lifetime,
// start size, the last three each with a multiplier that scales it), the emission module
// (enabled, rate over time with its multiplier), and a playing, paused or stopped state that
// scaled time drives. A system that does not loop stops once delay + duration + lifetime have
// passed since it began playing. Play, Pause, Stop and Simulate reach the systems of the whole
// subtree (inactive objects included) when asked "with children". No particles are made.
//
// With playOnAwake (the default) a system starts playing from its beginning whenever it is
// enabled; disabling stops it.

#include <vector>

#include "engine/MonoBehaviour.h"

namespace engine {

class ParticleSystemRenderer;

class ParticleSystem : public MonoBehaviour {
public:
    struct MainModule {
        bool loop = true;
        float duration = 5;
        float startDelay = 0;
        float startDelayMultiplier = 1;
        float startLifetime = 5;
        float startLifetimeMultiplier = 1;
        float startSize = 1;
        float startSizeMultiplier = 1;
        bool playOnAwake = true;

        // Each value through its multiplier.
        float effectiveStartDelay() const { return startDelay * startDelayMultiplier; }
        float effectiveStartLifetime() const { return startLifetime * startLifetimeMultiplier; }
        float effectiveStartSize() const { return startSize * startSizeMultiplier; }
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
        float rateOverTimeMultiplier = 1;

        float effectiveRateOverTime() const { return rateOverTime * rateOverTimeMultiplier; }
    };

    MainModule main;
    EmissionModule emission;

    // Starts from the beginning when stopped; resumes when paused.
    void Play(bool withChildren = true);
    // A playing system holds its time; a stopped one stays stopped.
    void Pause(bool withChildren = true);
    // Stopped, time back to 0.
    void Stop(bool withChildren = true);
    // Moves the time on by t (from 0 when restarting) and leaves the system paused (stopped
    // when that passes the end of a system that does not loop).
    void Simulate(float t, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Seconds played since the beginning.
    float time() const { return time_; }
    // Delay + duration + lifetime: when a system that does not loop stops.
    float endTime() const;

    // The particle renderer on its object; none without one.
    ParticleSystemRenderer* renderer() const;

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    static const bool registered_;
    // The systems an operation reaches: this one, and the subtree's with children.
    std::vector<ParticleSystem*> Reached(bool withChildren);
    void StopAtEnd();

    State state_ = State::Stopped;
    float time_ = 0;
};

}  // namespace engine
