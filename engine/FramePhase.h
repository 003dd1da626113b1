#pragma once
// Where the frame pump is. Player::Step runs the steps in this order; Idle is between frames.

namespace engine {

enum class FramePhase {
    Idle = 0,
    BeginFrame = 1,  // frame count and time advance
    Delivery = 2,    // async operations become done; queued messages and log delivered
    StartPass = 3,
    FixedUpdate = 4,
    Update = 5,
    Routines = 6,  // delayed calls by name, then resumed routines
    LateUpdate = 7,
    AfterLateUpdate = 8,  // hooks after the late walk
    Render = 9,
    Gui = 10,          // the interface-drawing pass
    EndOfFrame = 11,   // end-of-frame routines
    Destroy = 12,      // deferred destroys
    SceneSwitch = 13,  // a pending scene switch
    Quit = 14,         // quit, when it was requested
};

}  // namespace engine
