/*
 * Registers both components with their axis switches and, when the first one wakes, sizes the
 * widget on its object once to the interface resolution; without a widget it does nothing.
 */
#include "ui/ReSizeToScreenSize.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "ui/UIUtil.h"

ENGINE_COMPONENT(ReSizeToScreenSize, "ReSizeToScreenSize")
    .Field("resizeWidth", &ReSizeToScreenSize::resizeWidth, true)
    .Field("resizeHeight", &ReSizeToScreenSize::resizeHeight, true);

ENGINE_COMPONENT(ReSizeToUISize, "ReSizeToUISize")
    .Field("resizeWidth", &ReSizeToUISize::resizeWidth, true)
    .Field("resizeHeight", &ReSizeToUISize::resizeHeight, true);

void ReSizeToScreenSize::Awake() {
    widget = GetComponent<toolkit::UIWidget>();
    toolkit::UIWidget* w = widget.get();
    if (!w)
        return;
    const engine::Vector2 size = Core::Utilities::UIUtil::GetResolution();
    // Rounding up avoids a gap at the edge: 1136.2 becomes 1137.
    if (resizeWidth)
        w->SetWidth(int(std::ceil(size.x)));
    if (resizeHeight)
        w->SetHeight(int(std::ceil(size.y)));
}
