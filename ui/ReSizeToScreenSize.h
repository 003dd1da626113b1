#pragma once
// Stretches the toolkit widget on its object to the screen size in interface units when it
// wakes: width ceil(screen width × active height / screen height) and height the root's active
// height (the screen in pixels when there is no interface root). Each axis can be left alone.

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/UIWidget.h"

class ReSizeToScreenSize : public engine::MonoBehaviour {
public:
    engine::Handle<toolkit::UIWidget> widget;
    bool resizeWidth = true;
    bool resizeHeight = true;

    // The screen in interface units under the scene's interface root.
    static engine::Vector2 ScreenInUIUnits();

protected:
    void Awake() override;
};

// Carries the same two settings as ReSizeToScreenSize and does nothing with them.
class ReSizeToUISize : public engine::MonoBehaviour {
public:
    bool resizeWidth = true;
    bool resizeHeight = true;
};
