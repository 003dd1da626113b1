/*
 * Keeps a button's default colour, taken once from the widget on its object or set by code.
 */
#include "toolkit/controls/UIButtonColor.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

const bool UIButtonColor::registered_ =
    (engine::DefineComponent<UIButtonColor>("toolkit.UIButtonColor"), true);

void UIButtonColor::SetDefaultColor(const engine::Color& color) {
    defaultColor_ = color;
    // Marks the colour as chosen, so a later Awake does not replace it with the widget's own.
    defaultTaken_ = true;
    if (UIWidget* widget = gameObject() ? gameObject()->GetComponent<UIWidget>() : nullptr)
        widget->SetColor(color);
}

void UIButtonColor::Awake() {
    if (defaultTaken_)
        return;
    defaultTaken_ = true;
    // Without a widget the white initialiser stays.
    if (const UIWidget* widget = gameObject()->GetComponent<UIWidget>())
        defaultColor_ = widget->color();
}

}  // namespace toolkit
