#pragma once
// The component of the update panel "MAIN/UI_LoadPanel": the update machine's state text, the
// current and new version, and a progress bar with a highlight that turns with the progress.
// The start-up front end alone drives it (through LoadPanelView). Every reference is set on the
// panel object; a missing one is reported when the panel wakes and then left alone.

#include <string>

#include "delivery/VersionMgr.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Transform.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"
#include "toolkit/controls/UISlider.h"
#include "toolkit/text/UILabel.h"

class LoadingPanel : public engine::MonoBehaviour {
public:
    engine::Handle<toolkit::UISlider> _slider;      // progress, 0 to 1
    engine::Handle<engine::Transform> _highLight;   // turns with the progress
    engine::Handle<toolkit::UISprite> _highSprite;  // faded in over the first tenth
    engine::Handle<toolkit::UILabel> version;       // current version
    engine::Handle<toolkit::UILabel> newVersion;    // version being fetched
    engine::Handle<toolkit::UILabel> stateDes;      // state and progress text
    engine::Handle<toolkit::UITexture> bg;          // background; not touched

    // isNormalLoader (write-only): true hides, false shows both version labels and the text.
    void SetIsNormalLoader(bool normal);
    // Both version labels show except while the first-start extraction runs; the slider hides
    // during the preload while the publisher's deliver state is 1.
    void SetState(Core::VersionMgr::UpdateState state);
    void SetLoading(const std::string& text);
    void SetVersion(const std::string& current, const std::string& next);
    // Slider value; highlight rotation (0, 0, -360 × value) degrees; highlight sprite alpha 1
    // above a tenth, else 10 × value.
    void SetSliderValue(float value);

protected:
    void Awake() override;
    // Clears the six references to the slider, highlight, sprite and labels.
    void OnDestroy() override;
};
