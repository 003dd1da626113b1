#include "ui/ReSizeToScreenSize.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "toolkit/UIRoot.h"

ENGINE_COMPONENT(ReSizeToScreenSize, "ReSizeToScreenSize")
    .Field("resizeWidth", &ReSizeToScreenSize::resizeWidth, true)
    .Field("resizeHeight", &ReSizeToScreenSize::resizeHeight, true);

ENGINE_COMPONENT(ReSizeToUISize, "ReSizeToUISize")
    .Field("resizeWidth", &ReSizeToUISize::resizeWidth, true)
    .Field("resizeHeight", &ReSizeToUISize::resizeHeight, true);

engine::Vector2 ReSizeToScreenSize::ScreenInUIUnits() {
    const float width = float(engine::Screen::width());
    const float height = float(engine::Screen::height());
    toolkit::UIRoot* root = toolkit::UIRoot::Find();
    if (!root || root->activeHeight() <= 0 || height <= 0)
        return {width, height};
    const float active = float(root->activeHeight());
    return {width * active / height, active};
}

void ReSizeToScreenSize::Awake() {
    widget = GetComponent<toolkit::UIWidget>();
    toolkit::UIWidget* w = widget.get();
    if (!w)
        return;
    const engine::Vector2 size = ScreenInUIUnits();
    if (resizeWidth)
        w->SetWidth(int(std::ceil(size.x)));
    if (resizeHeight)
        w->SetHeight(int(std::ceil(size.y)));
}
