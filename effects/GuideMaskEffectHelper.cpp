/*
 * Shows chosen interface objects above a dark overlay by means of a second camera. Awake builds
 * that camera, InitEffect swaps and marks the targets, Update keeps the pose in step, and DrawMask
 * lays down the overlay before rendering the camera. The shader is shared by all helpers; the
 * material, camera object and target list belong to one.
 */
#include "effects/GuideMaskEffectHelper.h"

#include "effects/EffectShaders.h"
#include "effects/FocusUIObject.h"
#include "engine/Transform.h"
#include "engine/render/GL.h"
#include "ui/UIUtil.h"

namespace CAMERA_EFFECT {

engine::Handle<engine::Shader> GuideMaskEffectHelper::_shader;

void GuideMaskEffectHelper::Awake() {
    auto* root = engine::GameObject::Create("GuideMaskEffect");
    effectRoot = root;
    toolkit::UICamera* events = Core::Utilities::UIUtil::GetMainUICamera();
    uiEventCamera = events;
    engine::Camera* ui = events ? events->GetComponent<engine::Camera>() : nullptr;
    uiCamera = ui;
    if (ui) {
        engine::Transform* from = ui->transform();
        // With the same parent, the copied local pose gives the same world pose, and movements of
        // the parent carry over by themselves.
        root->transform()->SetParent(from->parent(), false);
        root->transform()->SetLocalPosition(from->localPosition());
        root->transform()->SetLocalRotation(from->localRotation());
        root->transform()->SetLocalScale(from->localScale());
    }
    // Kept inactive while the components are added and set up, so that they don't go live with
    // default settings.
    root->SetActive(false);
    auto* mask = root->AddComponent<engine::Camera>();
    maskCamera = mask;
    mask->SetDepth(kMaskDepth);
    // DrawMask renders this camera by hand, at the point where the overlay is already down.
    mask->SetEnabled(false);
    mask->SetClearFlags(engine::CameraClearFlags::Nothing);
    if (ui)
        mask->SetCullingMask(ui->cullingMask());
    auto* maskEvents = root->AddComponent<toolkit::UICamera>();
    maskEventCamera = maskEvents;
    if (events) {
        maskEvents->SetEventType(events->eventType());
        maskEvents->SetAllowMultiTouch(events->allowMultiTouch());
    }
    root->SetActive(true);
    if (ui)
        mask->CopyFrom(*ui);
    // CopyFrom overwrites these settings, so they are set again after it. Clearing nothing keeps
    // the picture and overlay that are already drawn.
    mask->SetDepth(kMaskDepth);
    mask->SetNearClipPlane(kMaskNear);
    mask->SetFarClipPlane(kMaskFar);
    mask->SetClearFlags(engine::CameraClearFlags::Nothing);
}

void GuideMaskEffectHelper::InitEffect(const std::vector<engine::GameObject*>& targets, bool grey,
                                       float alpha) {
    useGreyMask = grey;
    // Must come before the assign: once the list is replaced, the old targets can't be reached and
    // would stay at the marked depth.
    RemoveUIAdjust();
    guideTargetObjArr.assign(targets.begin(), targets.end());
    MarkTargets();
    if (!_shader)
        _shader = EffectShaders::Load("Custom/UIGrayMask");
    EnsureMaterial();
    _alpha = alpha;
}

void GuideMaskEffectHelper::MarkTargets() {
    // Null entries are skipped, and an object listed twice gets one mark, since the second entry
    // finds the first one's.
    for (const auto& h : guideTargetObjArr)
        if (engine::GameObject* go = h.get(); go && !go->GetComponent<FocusUIObject>())
            go->AddComponent<FocusUIObject>();
}

void GuideMaskEffectHelper::RemoveUIAdjust() {
    // The immediate destroy runs the mark's OnDestroy now, which restores z. A delayed one would
    // let MarkTargets find the dying mark and skip an object that is in both the old and the new
    // list.
    for (const auto& h : guideTargetObjArr)
        if (engine::GameObject* go = h.get())
            if (auto* mark = go->GetComponent<FocusUIObject>())
                engine::Object::DestroyImmediate(mark);
}

void GuideMaskEffectHelper::EnsureMaterial() {
    // Without a shader there is no material, and DrawMask then leaves out the overlay but still
    // renders the camera.
    if (!maskMat && _shader)
        maskMat = engine::Material::Create(_shader.get());
}

void GuideMaskEffectHelper::Update() {
    engine::Camera* ui = uiCamera.get();
    engine::GameObject* root = effectRoot.get();
    if (!ui || !root)
        return;
    engine::Transform* from = ui->transform();
    root->transform()->SetLocalPosition(from->localPosition());
    root->transform()->SetLocalRotation(from->localRotation());
    root->transform()->SetLocalScale(from->localScale());
}

void GuideMaskEffectHelper::DrawMask() {
    if (useGreyMask) {
        if (engine::Material* mat = maskMat.get()) {
            using engine::GL;
            GL::PushMatrix();
            GL::SetPass(mat, 0);
            // Maps the screen to 0 to 1 on both axes, so the quad's corners cover the whole
            // picture. The push and pop around it preserve the caller's matrices.
            GL::LoadOrtho();
            GL::Begin(GL::QUADS);
            GL::Color(engine::Color(0, 0, 0, _alpha));
            GL::Vertex3(0, 0, 0.1f);
            GL::Vertex3(1, 0, 0.1f);
            GL::Vertex3(1, 1, 0.1f);
            GL::Vertex3(0, 1, 0.1f);
            GL::End();
            GL::PopMatrix();
        }
    }
    // Outside the grey test, so the targets are drawn on top even with the overlay off.
    if (engine::Camera* mask = maskCamera.get())
        mask->Render();
}

}  // namespace CAMERA_EFFECT
