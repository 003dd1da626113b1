// The interface utilities' grid reset.

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "toolkit/scroll/UIGrid.h"
#include "toolkit/scroll/UIScrollView.h"
#include "ui/UIUtil.h"

namespace Core::Utilities {

// Resets the scroll position first and lays out the grid second; either component may be missing
// without stopping the other step.
void UIUtil::RestGrid(engine::GameObject* grid) {
    if (!grid)
        return;
    // Only the direct parent is asked for a scroll view, not anything higher up.
    if (engine::Transform* parent = grid->transform()->parent())
        if (auto* view = parent->GetComponent<toolkit::UIScrollView>())
            view->ResetPosition();
    if (auto* layout = grid->GetComponent<toolkit::UIGrid>()) {
        layout->repositionNow = true;
        layout->Reposition();
    }
}

}  // namespace Core::Utilities
