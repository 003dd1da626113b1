/*
 * Runs each system through the stopped, playing and paused states on scaled time, and registers
 * the module fields as scene data. Play, Pause, Stop and Simulate loop over the systems from
 * Reached and change their state and clock, while Update advances a playing one. StopAtEnd is the
 * shared end check, so a system that does not loop ends the same way whichever of Play, Simulate
 * or Update brought it there. The emission values play no part in the timing.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace engine {

ENGINE_RECORD(ParticleSystem::MainModule, "ParticleSystemMainModule")
    .Field("loop", &ParticleSystem::MainModule::loop)
    .Field("duration", &ParticleSystem::MainModule::duration)
    .Field("startDelay", &ParticleSystem::MainModule::startDelay)
    .Field("startDelayMultiplier", &ParticleSystem::MainModule::startDelayMultiplier)
    .Field("startLifetime", &ParticleSystem::MainModule::startLifetime)
    .Field("startLifetimeMultiplier", &ParticleSystem::MainModule::startLifetimeMultiplier)
    .Field("startSize", &ParticleSystem::MainModule::startSize)
    .Field("startSizeMultiplier", &ParticleSystem::MainModule::startSizeMultiplier)
    .Field("playOnAwake", &ParticleSystem::MainModule::playOnAwake);
ENGINE_RECORD(ParticleSystem::EmissionModule, "ParticleSystemEmissionModule")
    .Field("enabled", &ParticleSystem::EmissionModule::enabled)
    .Field("rateOverTime", &ParticleSystem::EmissionModule::rateOverTime)
    .Field("rateOverTimeMultiplier", &ParticleSystem::EmissionModule::rateOverTimeMultiplier);

// Scene data: {"main": {...}, "emission": {...}}.
const bool ParticleSystem::registered_ = (DefineComponent<ParticleSystem>("engine.ParticleSystem")
                                              .Field("main", &ParticleSystem::main)
                                              .Field("emission", &ParticleSystem::emission),
                                          true);

std::vector<ParticleSystem*> ParticleSystem::Reached(bool withChildren) {
    if (!withChildren)
        return {this};
    return GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* s : Reached(withChildren)) {
        if (s->state_ == State::Stopped)
            s->time_ = 0;
        s->state_ = State::Playing;
        // A system that does not loop and whose end time is 0 stops again right here, without
        // waiting for an update.
        s->StopAtEnd();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* s : Reached(withChildren))
        if (s->state_ == State::Playing)
            s->state_ = State::Paused;
}

void ParticleSystem::Stop(bool withChildren) {
    for (ParticleSystem* s : Reached(withChildren)) {
        s->state_ = State::Stopped;
        s->time_ = 0;
    }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    for (ParticleSystem* s : Reached(withChildren)) {
        if (restart)
            s->time_ = 0;
        s->time_ += t;
        // Set before StopAtEnd, so that the end check can replace Paused with Stopped. With the
        // default times and loop off the end is at 10: Simulate(4) leaves the system paused at 4,
        // Simulate(12) leaves it stopped at 0.
        s->state_ = State::Paused;
        s->StopAtEnd();
    }
}

float ParticleSystem::endTime() const {
    // A delay of 1 with multiplier 2, a duration of 5 and a lifetime of 3 give 2 + 5 + 3 = 10
    // seconds.
    return main.effectiveStartDelay() + main.duration + main.effectiveStartLifetime();
}

void ParticleSystem::StopAtEnd() {
    // A looping system does not enter here, so its time keeps growing past endTime instead of
    // wrapping.
    if (!main.loop && time_ >= endTime()) {
        state_ = State::Stopped;
        time_ = 0;
    }
}

ParticleSystemRenderer* ParticleSystem::renderer() const {
    return gameObject() ? gameObject()->GetComponent<ParticleSystemRenderer>() : nullptr;
}

void ParticleSystem::Update() {
    if (state_ != State::Playing)
        return;
    time_ += Time::deltaTime();
    StopAtEnd();
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) {
        // Forcing Stopped makes Play rewind to 0 whatever the earlier state was. Only this system
        // is started; those below it follow their own playOnAwake.
        state_ = State::Stopped;
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    Stop(false);
}

}  // namespace engine
