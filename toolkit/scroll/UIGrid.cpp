/*
 * Places child transforms in a grid of fixed cells and registers the component's fields by name.
 * Start, Update and outside callers share one path: Reposition asks GetChildList for the children
 * that count, sets each one's local position, then runs the callback. repositionNow is the request
 * flag that Update polls.
 */
#include "toolkit/scroll/UIGrid.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace toolkit {

UIGrid::~UIGrid() = default;

ENGINE_ENUM(UIGrid::Arrangement, "UIGrid.Arrangement")
    .Value("Horizontal", UIGrid::Arrangement::Horizontal)
    .Value("Vertical", UIGrid::Arrangement::Vertical);

const bool UIGrid::registered_ = (engine::DefineComponent<UIGrid>("toolkit.UIGrid")
                                      .Field("arrangement", &UIGrid::arrangement)
                                      .Field("cellWidth", &UIGrid::cellWidth)
                                      .Field("cellHeight", &UIGrid::cellHeight)
                                      .Field("maxPerLine", &UIGrid::maxPerLine)
                                      .Field("hideInactive", &UIGrid::hideInactive)
                                      .Field("repositionNow", &UIGrid::repositionNow),
                                  true);

std::vector<engine::Transform*> UIGrid::GetChildList() const {
    std::vector<engine::Transform*> out;
    engine::Transform* own = transform();
    for (std::size_t i = 0; i < own->childCount(); ++i) {
        engine::Transform* child = own->GetChild(i);
        // Skipped children get no index, so the ones after them close the gap.
        if (hideInactive && !child->gameObject()->activeSelf())
            continue;
        out.push_back(child);
    }
    return out;
}

void UIGrid::Reposition() {
    // Cleared before the work, so a callback that sets it again gets another pass at the next
    // Update.
    repositionNow = false;
    int index = 0;
    for (engine::Transform* child : GetChildList()) {
        int along = index, across = 0;
        if (maxPerLine > 0) {
            // With maxPerLine 3, index 5 gives along 2 and across 1: Horizontal puts it at column
            // 2, row 1, Vertical at column 1, row 2.
            along = index % maxPerLine;
            across = index / maxPerLine;
        }
        const int column = arrangement == Arrangement::Horizontal ? along : across;
        const int row = arrangement == Arrangement::Horizontal ? across : along;
        const float z = child->localPosition().z;
        child->SetLocalPosition(
            {static_cast<float>(column) * cellWidth, -static_cast<float>(row) * cellHeight, z});
        ++index;
    }
    // Runs a copy, so the callback may replace onReposition while it is running.
    if (auto done = onReposition)
        done();
}

void UIGrid::Start() {
    Reposition();
}

void UIGrid::Update() {
    if (repositionNow)
        Reposition();
}

}  // namespace toolkit
