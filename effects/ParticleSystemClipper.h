#pragma once
// Cuts a particle effect shown inside a scrolling interface panel off at the panel's soft-clip
// rectangle: the renderer's own material gets the rectangle in world units relative to the
// interface root ("_WorldPanelRange": min x, min y, max x, max y) and "_Clip" 1, re-evaluated
// by a repeated delayed call ("SetParticleClip", first after 0.1 s, then every 0.5 s). Without
// a panel, without soft clipping, or with a root or screen of zero size, the material gets
// the default state instead ("_WorldPanelRange" zero, "_Clip" 0). At most one repeated
// evaluation runs per clipper; disabling cancels it.

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"

namespace engine {
class Renderer;
}
namespace toolkit {
class UIPanel;
}

class ParticleSystemClipper : public engine::MonoBehaviour {
public:
    static constexpr const char* methodName = "SetParticleClip";
    static constexpr float delayTime = 0.1f;
    static constexpr float repeatingTime = 0.5f;

    engine::Handle<toolkit::UIPanel> panel;
    engine::Handle<engine::Renderer> particleSystemRenderer;
    engine::Vector4 panelArea;  // panel units: min x, min y, max x, max y
    engine::Vector4 result;     // world units relative to the interface root

    // The repeated evaluation.
    void SetParticleClip();
    // Computes panelArea and result and returns result; result stays zero when the root is
    // missing or it or the screen has a zero size.
    engine::Vector4 CalcClipArea();
    void SetDefaultState();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The scale from panel units to the root's world units; 0 when it cannot be had.
    static float PanelToWorldScale();
    void FindPanel();
    void ScheduleUnlessScheduled();
    void Apply(const engine::Vector4& range, float clip);
};
