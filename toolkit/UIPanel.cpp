#include "toolkit/UIPanel.h"

#include <algorithm>

#include "engine/ComponentRegistry.h"
#include "engine/detail/InstanceList.h"
#include "toolkit/UIDrawCalls.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

using Panels = engine::detail::InstanceList<UIPanel>;

const bool UIPanel::registered_ =
    (engine::DefineComponent<UIPanel>("toolkit.UIPanel")
         .Field("depth", &UIPanel::depth_)
         .Field("startingRenderQueue", &UIPanel::startingRenderQueue_),
     true);

UIPanel::UIPanel() {
    Panels::Get().Add(this);
}

UIPanel::~UIPanel() {
    Panels::Get().Remove(this);
}

const std::vector<UIPanel*>& UIPanel::all() {
    return Panels::Get().items();
}

void UIPanel::OnEnable() {
    UIDrawCalls::EnsureSource();
}

bool UIPanel::isVisible() const {
    return engine::detail::IsLiveAndEnabled(*this);
}

std::vector<UIWidget*> UIPanel::widgets() const {
    std::vector<UIWidget*> out;
    for (UIWidget* w : UIWidget::all())
        if (w->IsAlive() && w->panel() == this)
            out.push_back(w);
    std::stable_sort(out.begin(), out.end(),
                     [](const UIWidget* a, const UIWidget* b) { return a->depth() < b->depth(); });
    return out;
}

}  // namespace toolkit
