#pragma once
// Stretches the toolkit widget on its object to the screen size in interface units
// (UIUtil::GetResolution) when it wakes. Each axis can be left alone.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/UIWidget.h"

class ReSizeToScreenSize : public engine::MonoBehaviour {
public:
    engine::Handle<toolkit::UIWidget> widget;
    bool resizeWidth = true;
    bool resizeHeight = true;

protected:
    void Awake() override;
};

// Carries the same two settings as ReSizeToScreenSize and does nothing with them.
class ReSizeToUISize : public engine::MonoBehaviour {
public:
    bool resizeWidth = true;
    bool resizeHeight = true;
};
