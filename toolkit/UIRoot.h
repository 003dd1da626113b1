#pragma once
// The interface root: a design size (manual width and height) and fixed-height scaling, so
// the active height is the manual height and the root's local scale is 2 / active height on
// each axis (the interface then spans -1..1 vertically in world units). The scale is set when
// the root wakes and again whenever the screen size or the manual height changes.

#include <vector>

#include "engine/MonoBehaviour.h"

namespace toolkit {

class UIRoot : public engine::MonoBehaviour {
public:
    // The first root of the loaded scenes (active ones), by component search; none without.
    static UIRoot* Find();
    static std::vector<UIRoot*> list();

    int manualWidth() const { return manualWidth_; }
    void SetManualWidth(int width) { manualWidth_ = width; }
    int manualHeight() const { return manualHeight_; }
    void SetManualHeight(int height);
    int activeHeight() const { return manualHeight_; }

    // Applies the scale now (a manual height of 0 or less leaves the scale as it is).
    void UpdateScale();

protected:
    void Awake() override;
    void Update() override;

private:
    static const bool registered_;
    int manualWidth_ = 1280;
    int manualHeight_ = 720;
    int seenWidth_ = -1, seenHeight_ = -1, seenManualHeight_ = -1;
};

}  // namespace toolkit
