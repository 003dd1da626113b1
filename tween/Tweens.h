#pragma once
// Making tweens: each answers the tween, already running on the runner. Transform tweens
// target their transform; a none or destroyed transform gives a tween that ends silently at
// its first advance.

#include <functional>
#include <memory>

#include "engine/Quaternion.h"
#include "engine/Vector.h"
#include "tween/Tween.h"

namespace engine {
class Component;
class Transform;
}  // namespace engine

namespace tween {

class Tweens {
public:
    static std::shared_ptr<Tween> DOMove(engine::Transform* t, engine::Vector3 to, float duration);
    static std::shared_ptr<Tween> DOLocalMove(engine::Transform* t, engine::Vector3 to,
                                              float duration);
    // Only the local y; with snapping every value set is a whole number.
    static std::shared_ptr<Tween> DOLocalMoveY(engine::Transform* t, float y, float duration,
                                               bool snapping);
    // The local scale to (scale, scale, scale).
    static std::shared_ptr<Tween> DOScale(engine::Transform* t, float scale, float duration);
    // To the world position in numJumps hops (at least one) of height jumpPower over the
    // straight way, ending exactly there.
    static std::shared_ptr<Tween> DOJump(engine::Transform* t, engine::Vector3 to, float jumpPower,
                                         int numJumps, float duration);
    // The world rotation to the Euler angles (degrees), by spherical interpolation.
    static std::shared_ptr<Tween> DORotate(engine::Transform* t, engine::Vector3 eulerDegrees,
                                           float duration);
    // A float from from to to; setter gets each new value.
    static std::shared_ptr<Tween> To(std::function<void(float)> setter, float from, float to,
                                     float duration);

    // Stops every tween whose target is the component (completing each first when complete
    // is set) and answers how many it stopped.
    static int Kill(const engine::Component* target, bool complete);
};

}  // namespace tween
