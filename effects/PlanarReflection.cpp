/*
 * Supplies the steps for drawing the scene mirrored in a plane into a square texture.
 * CreateMirrorObjects must come first, since it makes the texture and the hidden camera that
 * RenderMirrored draws with; UpdateCameraModes copies the viewing camera's settings onto that
 * camera. RenderMirrored then builds the mirrored view and a projection clipped at the plane.
 * BeginPixelLights and EndPixelLights form a pair around rendering, and OnDisable destroys the
 * texture and cameras, which the next CreateMirrorObjects makes again.
 */
#include "effects/PlanarReflection.h"

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/FlareLayer.h"
#include "engine/render/GL.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Skybox.h"

using engine::Camera;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

ENGINE_COMPONENT(PlanarReflection, "PlanarReflection")
    .Field("m_DisablePixelLights", &PlanarReflection::m_DisablePixelLights, true)
    .Field("m_TextureSize", &PlanarReflection::m_TextureSize, 256)
    .Field("m_ClipPlaneOffset", &PlanarReflection::m_ClipPlaneOffset, 0.07f)
    .Field("m_ReflectLayers", &PlanarReflection::m_ReflectLayers, -1);

std::string PlanarReflection::ReflectionTextureName() const {
    return "__MirrorReflection" + std::to_string(GetInstanceID());
}

// Keeps one reflection camera for each viewing camera, keyed by instance id, while all of them
// share one texture. A null viewing camera still gets the texture made but leaves reflectionCamera
// null.
void PlanarReflection::CreateMirrorObjects(Camera* currentCamera, Camera*& reflectionCamera) {
    reflectionCamera = nullptr;
    if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
        if (m_ReflectionTexture)
            engine::Object::DestroyImmediate(m_ReflectionTexture.get());
        auto* texture =
            engine::Asset::Make<engine::RenderTexture>(m_TextureSize, m_TextureSize, 16);
        texture->SetName(ReflectionTextureName());
        texture->SetIsPowerOfTwo(true);
        texture->SetHideFlags(engine::HideFlags::DontSave);
        m_ReflectionTexture = texture;
        // Records the size the texture was built with; a later change to m_TextureSize then
        // triggers exactly one rebuild.
        m_OldReflectionTextureSize = m_TextureSize;
    }
    if (!currentCamera)
        return;
    auto found = m_ReflectionCameras.find(currentCamera->GetInstanceID());
    if (found != m_ReflectionCameras.end() && found->second) {
        reflectionCamera = found->second.get();
        return;
    }
    // Missing, or its object went with a scene load: make it (again).
    auto* go =
        engine::GameObject::Create("Mirror Refl Camera id" + std::to_string(GetInstanceID()) +
                                   " for " + std::to_string(currentCamera->GetInstanceID()));
    go->SetHideFlags(engine::HideFlags::HideAndDontSave);
    reflectionCamera = go->AddComponent<Camera>();
    go->AddComponent<engine::Skybox>();
    go->AddComponent<engine::FlareLayer>();
    reflectionCamera->SetEnabled(false);  // rendered by hand
    go->transform()->SetPosition(transform()->position());
    go->transform()->SetRotation(transform()->rotation());
    m_ReflectionCameras[currentCamera->GetInstanceID()] = reflectionCamera;
}

void PlanarReflection::UpdateCameraModes(const Camera* src, Camera* dest) {
    if (!src || !dest)
        return;
    dest->SetClearFlags(src->clearFlags());
    dest->SetBackgroundColor(src->backgroundColor());
    dest->SetFarClipPlane(src->farClipPlane());
    dest->SetNearClipPlane(src->nearClipPlane());
    dest->SetOrthographic(src->orthographic());
    dest->SetFieldOfView(src->fieldOfView());
    dest->SetAspect(src->aspect());
    dest->SetOrthographicSize(src->orthographicSize());
}

// Builds the matrix for p - 2(n·p + d)n, which is a true reflection only if the plane's normal has
// unit length. For the plane y = 2, given as (0, 1, 0, -2), the point (1, 5, 0) goes to (1, -1,
// 0).
void PlanarReflection::CalculateReflectionMatrix(Matrix4x4& m, const Vector4& plane) {
    const float nx = plane.x, ny = plane.y, nz = plane.z, d = plane.w;
    m(0, 0) = 1 - 2 * nx * nx;
    m(0, 1) = -2 * nx * ny;
    m(0, 2) = -2 * nx * nz;
    m(0, 3) = -2 * d * nx;
    m(1, 0) = -2 * ny * nx;
    m(1, 1) = 1 - 2 * ny * ny;
    m(1, 2) = -2 * ny * nz;
    m(1, 3) = -2 * d * ny;
    m(2, 0) = -2 * nz * nx;
    m(2, 1) = -2 * nz * ny;
    m(2, 2) = 1 - 2 * nz * nz;
    m(2, 3) = -2 * d * nz;
    m(3, 0) = 0;
    m(3, 1) = 0;
    m(3, 2) = 0;
    m(3, 3) = 1;
}

// Expresses the plane in the camera's space with w chosen so that points on it give 0: cpos (0, 0,
// -5) and cnormal (0, 0, -1) yield w = -5. A sideSign of -1 would keep the opposite side.
Vector4 PlanarReflection::CameraSpacePlane(const Camera& cam, const Vector3& pos,
                                           const Vector3& normal, float sideSign) const {
    Vector3 offsetPos = pos + normal * m_ClipPlaneOffset;
    Matrix4x4 m = cam.worldToCameraMatrix();
    Vector3 cpos = m.MultiplyPoint(offsetPos);
    Vector3 cnormal = m.MultiplyVector(normal).normalized() * sideSign;
    return {cnormal.x, cnormal.y, cnormal.z, -Vector3::Dot(cpos, cnormal)};
}

// Replaces the near plane of the projection with clipPlane by rewriting only the depth row, so x,
// y and w stay as they were. It assumes clip depth from -w to w: depth plus w becomes the scaled
// plane's value, which is 0 on the plane.
void PlanarReflection::CalculateObliqueMatrix(Matrix4x4& projection, const Vector4& clipPlane) {
    // q is the far corner on the side the plane faces, taken back to camera space. Scaling the
    // plane to give 2 there puts that corner at depth 1 with w 1, exactly on the far limit.
    Vector4 q = projection.inverse() * Vector4(sgn(clipPlane.x), sgn(clipPlane.y), 1.0f, 1.0f);
    Vector4 c = clipPlane * (2.0f / Vector4::Dot(clipPlane, q));
    projection(2, 0) = c.x - projection(3, 0);
    projection(2, 1) = c.y - projection(3, 1);
    projection(2, 2) = c.z - projection(3, 2);
    projection(2, 3) = c.w - projection(3, 3);
}

float PlanarReflection::sgn(float a) {
    if (a > 0.0f)
        return 1.0f;
    if (a < 0.0f)
        return -1.0f;
    return 0.0f;
}

void PlanarReflection::RenderMirrored(Camera& viewing, Camera& reflection, const Vector3& p,
                                      const Vector3& n) {
    // The offset shifts the mirror plane along its normal: with p at y = 2, n up and an offset of
    // 0.07 the plane is y = 2.07, and a camera at y = 5 is mirrored to y = -0.86.
    Vector4 plane(n.x, n.y, n.z, -Vector3::Dot(n, p) - m_ClipPlaneOffset);
    Matrix4x4 mirror = Matrix4x4::zero();
    CalculateReflectionMatrix(mirror, plane);
    engine::Handle<Camera> kept(&reflection);
    Vector3 oldPos = viewing.transform()->position();
    Vector3 newPos = mirror.MultiplyPoint(oldPos);
    // The mirror is applied to world points before the viewing camera's transform. This has to be
    // set before CameraSpacePlane, which reads the matrix back from the reflection camera.
    reflection.SetWorldToCameraMatrix(viewing.worldToCameraMatrix() * mirror);

    Vector4 clipPlane = CameraSpacePlane(reflection, p, n, 1.0f);
    Matrix4x4 projection = viewing.projectionMatrix();
    // Without this clipping, objects behind the mirror would be drawn into the reflection and
    // could cover it.
    CalculateObliqueMatrix(projection, clipPlane);
    reflection.SetProjectionMatrix(projection);

    // Whatever m_ReflectLayers allows, kNeverReflectedLayer is taken out; -1 allows all the
    // others.
    reflection.SetCullingMask(~(1 << kNeverReflectedLayer) & m_ReflectLayers);
    reflection.SetTargetTexture(m_ReflectionTexture.get());
    // A reflection reverses the winding of triangles, so normal culling would drop the front
    // faces. The switch is global and is put back below even if the reflection camera is gone by
    // then.
    engine::GL::SetInvertCulling(true);
    reflection.transform()->SetPosition(newPos);
    Vector3 euler = viewing.transform()->eulerAngles();
    reflection.transform()->SetEulerAngles({0, euler.y, euler.z});
    reflection.Render();
    // The reflection camera may go with a callback of its own pass.
    if (Camera* still = kept.get())
        still->transform()->SetPosition(oldPos);
    engine::GL::SetInvertCulling(false);
}

// Returns the count that EndPixelLights must be given back: with the switch on, 4 becomes 0 during
// rendering and then 4 again. With it off, neither call changes the setting.
int PlanarReflection::BeginPixelLights() {
    int old = engine::QualitySettings::pixelLightCount();
    pixelLightsOff_ = m_DisablePixelLights;
    if (pixelLightsOff_)
        engine::QualitySettings::SetPixelLightCount(0);
    return old;
}

// Restores by the switch as it was at the start, so a change made in between cannot leave the
// count at 0.
void PlanarReflection::EndPixelLights(int oldCount) const {
    if (pixelLightsOff_)
        engine::QualitySettings::SetPixelLightCount(oldCount);
}

void PlanarReflection::OnDisable() {
    if (m_ReflectionTexture) {
        engine::Object::DestroyImmediate(m_ReflectionTexture.get());
        m_ReflectionTexture.reset();
    }
    // Entries whose camera is already gone are skipped, and the map is cleared only after the
    // loop.
    for (auto& [viewingId, camera] : m_ReflectionCameras)
        if (camera && camera->gameObject())
            engine::Object::DestroyImmediate(camera->gameObject());
    m_ReflectionCameras.clear();
}
