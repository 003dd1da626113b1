#pragma once
// What the two planar mirrors (FlatMirror, Mirror) share: the reflection texture and the hidden
// reflection cameras, the plane maths (reflection matrix, camera-space clip plane, oblique near
// plane) and the mirrored render itself. Each mirror decides for which camera it reflects and
// what its materials receive.
//
// s_InsideRendering is shared by all mirrors: while one renders its reflection, a mirror seen
// in that reflection does nothing. The flag belongs to the mirror that set it and is cleared by
// it on every way out of its render. Main thread only, inside the render callbacks.

#include <cstdint>
#include <map>

#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/MonoBehaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"

class PlanarReflection : public engine::MonoBehaviour {
public:
    // The layer a reflection never shows (the water layer).
    static constexpr int kNeverReflectedLayer = 4;

    bool m_DisablePixelLights = true;
    std::int32_t m_TextureSize = 256;
    float m_ClipPlaneOffset = 0.07f;
    int m_ReflectLayers = -1;
    // Viewing camera id to its hidden reflection camera.
    std::map<std::int32_t, engine::Handle<engine::Camera>> m_ReflectionCameras;
    engine::Handle<engine::RenderTexture> m_ReflectionTexture;
    std::int32_t m_OldReflectionTextureSize = 0;

    static inline bool s_InsideRendering = false;

    // (Re)makes the texture when missing or resized and finds or makes the viewing camera's
    // reflection camera.
    void CreateMirrorObjects(engine::Camera* currentCamera, engine::Camera*& reflectionCamera);
    static void UpdateCameraModes(const engine::Camera* src, engine::Camera* dest);
    // Reflection about the plane (nx, ny, nz, d), n·p + d = 0.
    static void CalculateReflectionMatrix(engine::Matrix4x4& reflectionMat,
                                          const engine::Vector4& plane);
    // The plane through pos + normal × m_ClipPlaneOffset, in the camera's space.
    engine::Vector4 CameraSpacePlane(const engine::Camera& cam, const engine::Vector3& pos,
                                     const engine::Vector3& normal, float sideSign) const;
    // Replaces the near plane of the projection by the camera-space clip plane.
    static void CalculateObliqueMatrix(engine::Matrix4x4& projection,
                                       const engine::Vector4& clipPlane);
    static float sgn(float a);

    // The texture's name: "__MirrorReflection" and this component's instance id.
    std::string ReflectionTextureName() const;

protected:
    // Renders the scene mirrored in the plane through p with normal n, as the viewing camera
    // sees it, into the reflection texture. The pixel lights are switched off around it when
    // asked; afterMirroredRender(viewing) runs before they come back (the materials' step),
    // unless a callback of the reflection's own pass destroyed the viewing camera or this
    // mirror.
    template <class AfterRender>
    void RenderReflection(engine::Camera& viewing, const engine::Vector3& p,
                          const engine::Vector3& n, AfterRender afterMirroredRender) {
        engine::Handle<engine::Camera> viewer(&viewing);
        engine::Handle<PlanarReflection> self(this);
        int oldPixelLightCount = BeginPixelLights();
        engine::Camera* reflection = nullptr;
        CreateMirrorObjects(&viewing, reflection);
        UpdateCameraModes(&viewing, reflection);
        if (reflection) {
            RenderMirrored(viewing, *reflection, p, n);
            if (viewer && self)
                afterMirroredRender(*viewer);
        }
        EndPixelLights(oldPixelLightCount);
    }

    // Takes the flag when no mirror holds it; the guard gives it back on every exit.
    class InsideRenderingGuard {
    public:
        InsideRenderingGuard() : taken_(!s_InsideRendering) { s_InsideRendering = true; }
        ~InsideRenderingGuard() {
            if (taken_)
                s_InsideRendering = false;
        }
        InsideRenderingGuard(const InsideRenderingGuard&) = delete;
        InsideRenderingGuard& operator=(const InsideRenderingGuard&) = delete;
        bool taken() const { return taken_; }

    private:
        bool taken_;
    };

    // Disabling destroys the texture and every reflection camera at once.
    void OnDisable() override;

private:
    void RenderMirrored(engine::Camera& viewing, engine::Camera& reflection,
                        const engine::Vector3& p, const engine::Vector3& n);
    int BeginPixelLights();
    void EndPixelLights(int oldCount) const;
    // The switch as it was when the pixel lights went off.
    bool pixelLightsOff_ = false;
};
