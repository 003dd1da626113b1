#pragma once
// A scroll bar: a value from 0 to 1 (the scrolled position) and a bar size from 0 to 1 (the
// visible share of the content). Set values are clamped, NaN reads 0. onChange hears each
// change of the value, with the new value; a scroll view that drives the bar sets both.

#include "engine/MonoBehaviour.h"
#include "toolkit/DelegateList.h"

namespace toolkit {

class UIScrollBar : public engine::MonoBehaviour {
public:
    float value() const;
    void SetValue(float value);
    float barSize() const;
    void SetBarSize(float size);

    DelegateList<float> onChange;

private:
    static const bool registered_;
    float value_ = 0;
    float barSize_ = 1;
};

}  // namespace toolkit
