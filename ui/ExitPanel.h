#pragma once
// The component of the exit confirmation panel "MAIN/UI_ExitPanel", which the platform
// bridge opens for the back key: OK quits the application, Cancel closes the panel. While it
// exists SDKHelper::showExitPanel stays up, so that the bridge opens no second one; it goes
// down when the panel goes.

#include <string_view>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/DelegateList.h"
#include "toolkit/controls/UIButton.h"

class ExitPanel : public engine::MonoBehaviour {
public:
    static constexpr std::string_view kPanelPath = "MAIN/UI_ExitPanel";
    // Where the hint text goes (the start-up text ExitGameHint, unless the bridge reports
    // liveness).
    static constexpr std::string_view kHintLabelPath = "trsContent/txt_label";

    // Set on the panel object.
    engine::Handle<toolkit::UIButton> btnOk;
    engine::Handle<toolkit::UIButton> btnCancle;

    // The bridge's opener: an instance of the panel under the interface camera; whether one
    // with this component is now open (a missing asset or component is logged).
    static bool Open();

    void OnOk(engine::GameObject* button);
    void OnCancel(engine::GameObject* button);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool holdsAsset_ = false;  // opened by Open: gives the asset's reference back when it goes
    toolkit::DelegateList<engine::GameObject*>::Id okId_ = 0, cancelId_ = 0;
    bool okAdded_ = false, cancelAdded_ = false;
};
