#pragma once
// The per-frame loop as a component: each frame, late step and fixed step of the engine
// reaches the scripts through a luabind::Loop (OnUpdate, OnLateUpdate, OnFixedUpdate). The
// script host adds it once its scripts are loaded and destroys it at teardown.

#include <optional>

#include "engine/MonoBehaviour.h"
#include "luabind/Loop.h"

namespace luabind {

class State;

class LoopBehaviour : public engine::MonoBehaviour {
public:
    // Starts passing frames to the scripts of the state.
    void Attach(State& state) { loop_.emplace(state); }
    // Passes no more frames.
    void Stop() {
        if (loop_)
            loop_->Stop();
    }
    bool running() const { return loop_ && !loop_->Stopped(); }

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    std::optional<Loop> loop_;
};

}  // namespace luabind
