#pragma once
// An asynchronous single-mode scene load (SceneManager::LoadSceneAsync). Its progress grows
// linearly to 0.9 over 9 frames (at each frame start), unless a test sets it frame by frame,
// and holds at 0.9 while activation is not allowed. Once it is at 0.9 and allowed to activate,
// the switch happens at the end of that frame (step 13): every object that is not kept is
// destroyed, the scene's objects are made, the level name changes and the scene-loaded event
// fires. The operation is done from the next frame start.

#include <string>

#include "engine/AsyncOperation.h"
#include "engine/detail/SceneLoading.h"

namespace engine {

class SceneLoadOperation final : public AsyncOperation {
public:
    static constexpr int kLoadFrames = 9;
    static constexpr float kReadyProgress = 0.9f;

    explicit SceneLoadOperation(std::string sceneName);

    const std::string& sceneName() const { return sceneName_; }
    // True unless set otherwise (then progress holds at 0.9 until it is set again).
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    // Test control: from now on the progress is what is set here, clamped to 0 to 0.9.
    void SetLoadProgress(float progress);
    // The switch has been carried out (done follows at the next frame start).
    bool hasSwitched() const { return switched_; }

private:
    friend void detail::CarryOutActivatedSceneLoads();
    void Poll() override;
    bool ReadyToSwitch() const;

    std::string sceneName_;
    bool allowActivation_ = true;
    bool manualProgress_ = false;
    int framesLoaded_ = 0;
    bool switched_ = false;
};

}  // namespace engine
