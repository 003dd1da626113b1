/*
 * Manages the life of the single interface mask and connects it to the engine's callbacks, while
 * the helper does the camera and drawing work. ApplyGuideMaskEffect finds or adds the component
 * and then passes in the targets. OnEnable and OnDisable pair the touch lock, the marks and the
 * post-render registration, and DoPostRender draws.
 */
#include "effects/GuideMaskEffect.h"

#include "assets/Scene.h"
#include "effects/CameraPostRender.h"
#include "effects/FocusUIObject.h"
#include "effects/MainInterfaceCamera.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "ui/UIUtil.h"

namespace {
engine::Handle<GuideMaskEffect> g_instance;
}  // namespace

const bool GuideMaskEffect::registered_ =
    (engine::DefineComponent<GuideMaskEffect>("GuideMaskEffect"), true);

GuideMaskEffect* GuideMaskEffect::instance() {
    return g_instance.get();
}

void GuideMaskEffect::ApplyGuideMaskEffect(const std::vector<engine::GameObject*>& targets,
                                           bool grey, float alpha) {
    if (!g_instance) {
        toolkit::UICamera* events = Core::Utilities::UIUtil::GetMainUICamera();
        if (!events) {
            engine::Log::Warning("GuideMaskEffect.ApplyGuideMaskEffect: no main interface camera");
            return;
        }
        // Awake and OnEnable can run before InitEffect has supplied targets or loaded the shader,
        // so InitEffect marks the targets and makes the material itself.
        g_instance = events->gameObject()->AddComponent<GuideMaskEffect>();
    }
    if (GuideMaskEffect* mask = g_instance.get())
        mask->InitEffect(targets, grey, alpha);
}

void GuideMaskEffect::StopGuideMaskEffect() {
    GuideMaskEffect* mask = g_instance.get();
    if (!mask)
        return;
    // Disabling runs the clean-up in OnDisable; the immediate destroy and reset then let an Apply
    // in the same frame add a fresh mask.
    mask->SetEnabled(false);
    engine::Object::DestroyImmediate(mask);
    g_instance.reset();
}

CAMERA_EFFECT::GuideMaskEffectHelper& GuideMaskEffect::helper() {
    // Created on first use, so it doesn't matter which callback comes first.
    if (!_helper)
        _helper = std::make_unique<CAMERA_EFFECT::GuideMaskEffectHelper>();
    return *_helper;
}

void GuideMaskEffect::InitEffect(const std::vector<engine::GameObject*>& targets, bool grey,
                                 float alpha) {
    helper().InitEffect(targets, grey, alpha);
}

void GuideMaskEffect::Awake() {
    helper().Awake();
}

void GuideMaskEffect::OnEnable() {
    auto& h = helper();
    // A disable destroyed the mask camera's object, the material and the marks: rebuild them.
    if (!h.effectRoot)
        h.Awake();
    h.EnsureMaterial();
    h.MarkTargets();
    Core::Scene::SetDisableTouch(true);
    // Records that this component raised the lock, so OnDisable lowers it only once and only if it
    // was raised here.
    touchLocked_ = true;
    if (toolkit::UICamera* maskEvents = h.maskEventCamera.get())
        if (Core::Scene* scene = Core::Scene::instance())
            maskEvents->SetEventReceiverMask(scene->defaltLayer);
    AddPostRenderEffect(MainInterfaceCamera::Get(), PostRenderPriority::GuideMaskEffect);
}

void GuideMaskEffect::OnDisable() {
    if (touchLocked_) {
        Core::Scene::SetDisableTouch(false);
        touchLocked_ = false;
    }
    auto& h = helper();
    h.RemoveUIAdjust();
    if (engine::GameObject* root = h.effectRoot.get())
        engine::Object::Destroy(root);
    // Destroy waits until the end of the frame. Without this reset, an OnEnable in the same frame
    // would still see the old root and skip the rebuild.
    h.effectRoot.reset();
    if (engine::Material* mat = h.maskMat.get())
        engine::Object::DestroyImmediate(mat);
    h.maskMat.reset();
    DelPostRenderEffect();
}

void GuideMaskEffect::Update() {
    helper().Update();
}

void GuideMaskEffect::DoPostRender() {
    helper().DrawMask();
}
