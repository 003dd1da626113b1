#pragma once
// The worker of the interface guide mask: a hidden mask camera that copies the main
// interface camera but clips to world depths -28 to -8, so only interface objects marked with
// FocusUIObject (moved to z -11) show through it; and a grey overlay drawn over the interface
// camera's picture before the mask camera renders the marked objects on top.

#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "toolkit/UICamera.h"

namespace CAMERA_EFFECT {

class GuideMaskEffectHelper {
public:
    static constexpr float kMaskDepth = -100.0f;
    static constexpr float kMaskNear = -28.0f;
    static constexpr float kMaskFar = -8.0f;

    engine::Handle<engine::Camera> uiCamera;
    engine::Handle<toolkit::UICamera> uiEventCamera;
    engine::Handle<engine::Camera> maskCamera;
    engine::Handle<toolkit::UICamera> maskEventCamera;
    engine::Handle<engine::Material> maskMat;
    std::vector<engine::Handle<engine::GameObject>> guideTargetObjArr;
    bool useGreyMask = true;
    engine::Handle<engine::GameObject> effectRoot;
    float _alpha = 0.6f;
    static engine::Handle<engine::Shader> _shader;

    // The set-up: the mask camera's object beside the interface camera, a copy of it.
    void Awake();
    // New targets (the earlier ones lose their marks), grey flag and opacity; loads the
    // shader and makes the material when missing.
    void InitEffect(const std::vector<engine::GameObject*>& targets, bool grey, float alpha);
    // Marks every live target that has no mark.
    void MarkTargets();
    void RemoveUIAdjust();
    // The mask camera's object follows the interface camera's local pose.
    void Update();
    // The grey quad, then the mask camera once.
    void DrawMask();
    // Makes the material from the shared shader when there is none.
    void EnsureMaterial();
};

}  // namespace CAMERA_EFFECT
