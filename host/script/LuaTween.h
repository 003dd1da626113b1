#pragma once
// The scripts' fixed set of tweens with plain arguments (script class "LuaTween"), over the
// tweening library. Each answers the library's tween, which scripts may keep or kill.

#include <functional>
#include <memory>

#include "engine/Vector.h"
#include "tween/Tween.h"

namespace engine {
class Component;
class Transform;
}  // namespace engine

class LuaTween {
public:
    LuaTween() = delete;

    using TweenPtr = std::shared_ptr<tween::Tween>;

    static TweenPtr DOMove(engine::Transform* t, const engine::Vector3& position, float duration);
    static TweenPtr DOLocalMove(engine::Transform* t, const engine::Vector3& position,
                                float duration);
    static TweenPtr DOLocalMoveY(engine::Transform* t, float y, float duration, bool snapping);
    static TweenPtr DOScale(engine::Transform* t, float scale, float duration);
    static TweenPtr DOJump(engine::Transform* t, const engine::Vector3& position, float jumpPower,
                           float duration, int numJumps);
    // The world rotation (not the local one) to the Euler angles, the shortest way.
    static TweenPtr DoLocalRotate(engine::Transform* t, float x, float y, float z, float duration);
    static TweenPtr DOFloat(std::function<void(float)> callback, float from, float to,
                            float duration);
    static void OnComplete(const TweenPtr& tween, std::function<void()> callback);
    // Stops every tween whose target is the component; answers how many.
    static int DOKill(engine::Component* component, bool complete);
};
