#pragma once
// A help toggle on content panels: the button on this object and the button on the help
// panel's mask both flip the child "helpPanel" on and off.

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/controls/UIButton.h"

class CommonHelpPanel : public engine::MonoBehaviour {
public:
    engine::Handle<toolkit::UIButton> m_helpButton;
    engine::Handle<engine::GameObject> m_helpPanel;
    engine::Handle<toolkit::UIButton> m_maskButton;

    void Toggle();

protected:
    void Awake() override;
};
