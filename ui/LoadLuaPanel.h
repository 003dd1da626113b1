#pragma once
// A progress bar for script loading: one slider, emptied when the panel wakes.

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/controls/UISlider.h"

class LoadLuaPanel : public engine::MonoBehaviour {
public:
    engine::Handle<toolkit::UISlider> _slider;

    // r from 0 to 1.
    void SetProgress(float r);

protected:
    void Awake() override;
};
