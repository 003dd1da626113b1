/*
 * Draws the shadow casters into a temporary texture and gives that texture to the projector's
 * material. Awake gathers the parts, Start borrows the texture and copies the projector's lens
 * settings to the camera, and Update follows the target before rendering. Camera and projector sit
 * on the same object, so one transform aims both. A missing projector or target skips only the
 * steps that need it.
 */
#include "effects/SimpleShadowProjector.h"

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

ENGINE_COMPONENT(SimpleShadowProjector, "SimpleShadowProjector")
    .Field("projectorWidth", &SimpleShadowProjector::projectorWidth)
    .Field("projectorHeight", &SimpleShadowProjector::projectorHeight)
    .Field("trfTarget", &SimpleShadowProjector::trfTarget)
    .Field("projectorAngle", &SimpleShadowProjector::projectorAngle)
    .Field("offsetPos", &SimpleShadowProjector::offsetPos);

// Start reads the two sizes once, so changing them later does not resize the texture.
SimpleShadowProjector::SimpleShadowProjector()
    : projectorWidth(engine::Screen::width()), projectorHeight(engine::Screen::height()) {}

void SimpleShadowProjector::Awake() {
    _trf = transform();
    _projector = GetComponent<engine::Projector>();
    if (!_projector)
        engine::Log::Warning("SimpleShadowProjector \"" + name() +
                             "\": no projector on the object; the shadow is not cast");
    else
        _pjMaterial = _projector->material().get();
    auto* camera = gameObject()->AddComponent<engine::Camera>();
    if (camera)
        camera->SetEnabled(false);  // rendered by hand each frame
    _pjCamera = camera;
}

void SimpleShadowProjector::Start() {
    // A texture from GetTemporary is borrowed and goes back through ReleaseTemporary, as OnDestroy
    // does, rather than being destroyed.
    auto* texture = engine::RenderTexture::GetTemporary(projectorWidth, projectorHeight, 0,
                                                        engine::RenderTextureFormat::ARGB32);
    texture->SetHideFlags(engine::HideFlags::DontSave);
    _shadowRT = texture;
    if (engine::Camera* camera = _pjCamera.get()) {
        camera->SetTargetTexture(texture);
        camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
        // The clear colour is white with zero alpha, so texels that no caster covers keep alpha 0.
        camera->SetBackgroundColor(_color);
        if (const engine::Projector* projector = _projector.get()) {
            // The settings are copied once; a later change to the projector does not reach the
            // camera.
            camera->SetFarClipPlane(projector->farClipPlane());
            camera->SetNearClipPlane(projector->nearClipPlane());
            camera->SetOrthographic(projector->orthographic());
            camera->SetFieldOfView(projector->fieldOfView());
            camera->SetAspect(projector->aspectRatio());
            camera->SetOrthographicSize(projector->orthographicSize());
        }
        camera->SetDepthTextureMode(engine::DepthTextureMode::None);
        camera->SetRenderingPath(engine::RenderingPath::Forward);
    }
    // The angle must come first: UpdatePos shifts along the object's own axes, so the other order
    // would apply the offset along the old ones.
    UpdateAngle();
    UpdatePos();
}

void SimpleShadowProjector::Update() {
    // Moving before rendering makes the picture match the target's position at this update.
    UpdatePos();
    if (engine::Material* material = _pjMaterial.get())
        material->SetTexture(kShadowTexture, _shadowRT.get());
    // The camera is disabled, so this call is what renders it.
    if (engine::Camera* camera = _pjCamera.get())
        camera->Render();
}

void SimpleShadowProjector::UpdateAngle() {
    if (engine::Transform* trf = _trf.get())
        trf->SetRotation(engine::Quaternion::Euler(projectorAngle));
}

void SimpleShadowProjector::UpdatePos() {
    engine::Transform* trf = _trf.get();
    engine::Transform* target = trfTarget.get();
    if (!trf || !target)
        return;
    // Starting again from the target keeps the offset from adding up. With no rotation, a target
    // at (10, 0, 5) and offset (0, 0, -10) give (10, 0, -5) on every call.
    trf->SetPosition(target->position());
    trf->Translate(offsetPos);
}

void SimpleShadowProjector::SetCullingMask(std::int32_t mask) {
    // Before Awake there is no camera, and the mask is dropped rather than kept for later.
    if (engine::Camera* camera = _pjCamera.get())
        camera->SetCullingMask(mask);
}

void SimpleShadowProjector::OnDestroy() {
    if (engine::RenderTexture* texture = _shadowRT.get())
        engine::RenderTexture::ReleaseTemporary(texture);
    _shadowRT.reset();
}
