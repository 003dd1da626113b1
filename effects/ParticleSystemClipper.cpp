/*
 * Keeps a particle material's clip rectangle in step with the interface panel above it. Enabling
 * starts a repeated call to SetParticleClip, which converts the panel's region to world units and
 * writes it through Apply, or writes the unclipped state. The panel is looked up again on
 * enabling, while the renderer is found once in Start; before that, Apply has nothing to write to.
 */
#include "effects/ParticleSystemClipper.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "ui/AspectUtility.h"

// The repeated call finds its method by this name, so registration and scheduling must share the
// constant.
ENGINE_COMPONENT(ParticleSystemClipper, "ParticleSystemClipper")
    .Method(ParticleSystemClipper::methodName, &ParticleSystemClipper::SetParticleClip);

namespace {
constexpr const char* kRange = "_WorldPanelRange";
constexpr const char* kClip = "_Clip";
}  // namespace

void ParticleSystemClipper::OnEnable() {
    ScheduleUnlessScheduled();
}

void ParticleSystemClipper::Start() {
    FindPanel();
    particleSystemRenderer = GetComponent<engine::Renderer>();
    ScheduleUnlessScheduled();
}

void ParticleSystemClipper::OnDisable() {
    panel.reset();
    CancelInvoke();
}

void ParticleSystemClipper::OnDestroy() {
    particleSystemRenderer.reset();
}

// OnEnable and Start both come here; the check keeps the second from adding another repeating
// call.
void ParticleSystemClipper::ScheduleUnlessScheduled() {
    if (IsInvoking(methodName))
        return;
    FindPanel();
    InvokeRepeating(methodName, delayTime, repeatingTime);
}

void ParticleSystemClipper::FindPanel() {
    panel = GetComponentInParent<toolkit::UIPanel>(true);
}

// Takes the smaller of the width and height scales. A 1920 × 1080 screen with a 1280 × 800 root
// gives about 0.00278 and 0.0025, so 0.0025 is used.
float ParticleSystemClipper::PanelToWorldScale() {
    toolkit::UIRoot* root = AspectUtility::uiRoot();
    const int screenWidth = engine::Screen::width();
    const int screenHeight = engine::Screen::height();
    if (!root || root->manualWidth() <= 0 || root->manualHeight() <= 0 || screenWidth <= 0 ||
        screenHeight <= 0)
        return 0;
    const double aspect = static_cast<double>(screenWidth) / screenHeight;
    return static_cast<float>(
        std::min(aspect * 2 / root->manualWidth(), 2.0 / root->manualHeight()));
}

engine::Vector4 ParticleSystemClipper::CalcClipArea() {
    toolkit::UIPanel* p = panel.get();
    if (!p)
        return result;
    // The region holds a centre and a size: (100, 0, 400, 200) becomes (-100, -100, 300, 100). At
    // scale 0.0025, with the panel at the root's position, the result is (-0.25, -0.25, 0.75,
    // 0.25).
    const engine::Vector4 r = p->finalClipRegion();
    panelArea = {r.x - r.z / 2, r.y - r.w / 2, r.x + r.z / 2, r.y + r.w / 2};
    const float s = PanelToWorldScale();
    if (s == 0) {
        result = engine::Vector4::zero();
        return result;
    }
    // The root needs no null check here, since a missing one already gave scale 0.
    const engine::Vector3 d = p->worldPosition() - AspectUtility::uiRoot()->transform()->position();
    result = {d.x + s * panelArea.x, d.y + s * panelArea.y, d.x + s * panelArea.z,
              d.y + s * panelArea.w};
    return result;
}

void ParticleSystemClipper::SetParticleClip() {
    toolkit::UIPanel* p = panel.get();
    // Zero sizes would divide by zero: the step falls back to the default state.
    if (!p || !p->hasClipping() || PanelToWorldScale() == 0) {
        SetDefaultState();
        return;
    }
    Apply(CalcClipArea(), 1);
}

void ParticleSystemClipper::SetDefaultState() {
    Apply(engine::Vector4::zero(), 0);
}

void ParticleSystemClipper::Apply(const engine::Vector4& range, float clip) {
    engine::Renderer* r = particleSystemRenderer.get();
    engine::Material* own = r ? r->material() : nullptr;
    if (!own)
        return;
    own->SetVector(kRange, range);
    own->SetFloat(kClip, clip);
}
