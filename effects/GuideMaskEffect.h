#pragma once
// The interface guide mask: greys the main interface camera's picture and draws chosen
// interface objects again on top, while interface touches are locked. Scripts start it with
// ApplyGuideMaskEffect and stop it with StopGuideMaskEffect; one lives at a time, on the main
// interface camera's object, registered there at priority GuideMaskEffect while enabled.
//
// Disabling it lowers the touch lock, removes the marks and destroys the mask camera's object
// and the material; enabling it again rebuilds them for the current targets.

#include <memory>
#include <vector>

#include "effects/GuideMaskEffectHelper.h"
#include "effects/PostRenderEffectBase.h"

class GuideMaskEffect : public PostRenderEffectBase {
public:
    static constexpr float kDefaultAlpha = 0.6f;

    static GuideMaskEffect* instance();
    // Empty entries (none) stand for the table's non-object values and are skipped.
    static void ApplyGuideMaskEffect(const std::vector<engine::GameObject*>& targets, bool grey,
                                     float alpha = kDefaultAlpha);
    static void StopGuideMaskEffect();

    void InitEffect(const std::vector<engine::GameObject*>& targets, bool grey, float alpha);
    CAMERA_EFFECT::GuideMaskEffectHelper& helper();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void DoPostRender() override;

private:
    static const bool registered_;
    std::unique_ptr<CAMERA_EFFECT::GuideMaskEffectHelper> _helper;
    bool touchLocked_ = false;
};
