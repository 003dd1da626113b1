/*
 * Empties the slider on waking and passes later progress on unclamped; without a live slider,
 * calls do nothing.
 */
#include "ui/LoadLuaPanel.h"

#include "engine/ComponentRegistry.h"

ENGINE_COMPONENT(LoadLuaPanel, "LoadLuaPanel").Field("_slider", &LoadLuaPanel::_slider);

void LoadLuaPanel::Awake() {
    SetProgress(0);
}

void LoadLuaPanel::SetProgress(float r) {
    if (auto* slider = _slider.get())
        slider->SetValue(r);
}
