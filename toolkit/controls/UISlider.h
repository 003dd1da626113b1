#pragma once
// A slider: a value from 0 to 1 (set values are clamped) and the callbacks told of changes.

#include "engine/MonoBehaviour.h"
#include "toolkit/DelegateList.h"

namespace toolkit {

class UISlider : public engine::MonoBehaviour {
public:
    float value() const;
    void SetValue(float value);

    // Called with the new value after each change.
    DelegateList<float> onChange;

private:
    static const bool registered_;
    float value_ = 0;
};

}  // namespace toolkit
