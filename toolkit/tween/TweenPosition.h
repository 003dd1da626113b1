#pragma once
// Tweens its object's position from `from` to `to` (local, or world with worldSpace).
// value reads and sets that position; ReSetting a tween to its start is value = from.

#include "engine/Vector.h"
#include "toolkit/tween/UITweener.h"

namespace toolkit {

class TweenPosition : public UITweener {
public:
    engine::Vector3 from;
    engine::Vector3 to;
    bool worldSpace = false;

    engine::Vector3 value() const;
    void SetValue(const engine::Vector3& position);
    // The start or end becomes the position the object has now.
    void SetStartToCurrentValue() { from = value(); }
    void SetEndToCurrentValue() { to = value(); }

protected:
    void OnUpdate(float eased) override;

private:
    static const bool registered_;
};

}  // namespace toolkit
