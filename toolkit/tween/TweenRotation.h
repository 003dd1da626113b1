#pragma once
// Tweens its object's local rotation between the Euler angles `from` and `to` (degrees). The
// angles themselves are interpolated, so a tween from 0 to 360 turns once round; with
// quaternionLerp the rotations are interpolated the shortest way instead. value reads and sets
// the local rotation; setting a tween to its start is value = the rotation of `from`.

#include "engine/Quaternion.h"
#include "engine/Vector.h"
#include "toolkit/tween/UITweener.h"

namespace toolkit {

class TweenRotation : public UITweener {
public:
    engine::Vector3 from;
    engine::Vector3 to;
    bool quaternionLerp = false;

    engine::Quaternion value() const;
    void SetValue(const engine::Quaternion& rotation);
    void SetStartToCurrentValue();
    void SetEndToCurrentValue();

protected:
    void OnUpdate(float eased) override;

private:
    static const bool registered_;
};

}  // namespace toolkit
