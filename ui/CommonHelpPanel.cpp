/*
 * Finds the help panel's parts once in Awake and hooks one shared handler to both buttons. Each
 * click runs Toggle, which flips the panel from its current active state.
 */
#include "ui/CommonHelpPanel.h"

#include "engine/ComponentRegistry.h"
#include "engine/Transform.h"

ENGINE_COMPONENT(CommonHelpPanel, "CommonHelpPanel");

void CommonHelpPanel::Awake() {
    m_helpButton = engine::Handle<toolkit::UIButton>(GetComponent<toolkit::UIButton>());
    engine::Transform* panel = transform()->FindChild("helpPanel");
    m_helpPanel = engine::Handle<engine::GameObject>(panel ? panel->gameObject() : nullptr);
    engine::Transform* mask = panel ? panel->FindChild("mask") : nullptr;
    m_maskButton =
        engine::Handle<toolkit::UIButton>(mask ? mask->GetComponent<toolkit::UIButton>() : nullptr);
    // The lists belong to the buttons, which go with this panel's objects.
    auto toggle = [handle = engine::Handle<CommonHelpPanel>(this)] {
        // The handler keeps a handle, not a raw this, so a click after the component is gone does
        // nothing.
        if (CommonHelpPanel* self = handle.get())
            self->Toggle();
    };
    if (toolkit::UIButton* button = m_helpButton.get())
        button->onClick.Add(toggle);
    if (toolkit::UIButton* button = m_maskButton.get())
        button->onClick.Add(toggle);
}

void CommonHelpPanel::Toggle() {
    engine::GameObject* panel = m_helpPanel.get();
    // Without a mask button neither button toggles the panel.
    if (panel && m_maskButton)
        panel->SetActive(!panel->activeSelf());
}
