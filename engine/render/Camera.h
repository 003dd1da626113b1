#pragma once
// A camera component. It records instead of drawing: each frame the rendering pipeline makes
// one recorded pass per enabled camera (RenderRecord.h).
//
// Conventions (left-handed world, +Y up, +Z forward): world-to-camera is
// diag(1, 1, -1, 1) · inverse(the camera's world translation and rotation), so camera space is
// right-handed and looks down -Z; the projection maps the near plane to clip z -1 and the far
// plane to +1. Screen pixels start at the bottom left; the viewport runs from (0, 0) at the
// bottom left to (1, 1). Points in screen and viewport space carry, as z, the distance in
// front of the camera in world units.

#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ray.h"
#include "engine/render/RenderAssetRef.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// The depth textures a camera makes, as flags (recorded only).
namespace DepthTextureMode {
constexpr int None = 0;
constexpr int Depth = 1;
constexpr int DepthNormals = 2;
constexpr int MotionVectors = 4;
}  // namespace DepthTextureMode

enum class RenderingPath {
    UsePlayerSettings = -1,
    VertexLit = 0,
    Forward = 1,
    DeferredLighting = 2,
    DeferredShading = 3
};

class RenderTexture;
class Shader;

class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera, in creation order, whose object is active, not pending
    // destruction, and tagged "MainCamera"; none when there is none.
    static Camera* main();
    // The camera whose pass is being recorded (the innermost one when a render callback
    // renders another camera); none outside a pass.
    static Camera* current();
    // The enabled cameras on objects active in the hierarchy (pending destruction excluded),
    // in creation order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    // Render order: lower depth draws first; equal depths go by creation order.
    float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // Layers drawn and layers that receive events; everything by default.
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    int eventMask() const { return eventMask_; }
    void SetEventMask(int mask) { eventMask_ = mask; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }

    // The normalised viewport rectangle, kept as set; (0, 0, 1, 1) by default.
    const Rect& rect() const { return rect_; }
    void SetRect(const Rect& rect) { rect_ = rect; }
    // The viewport clipped to (0, 0, 1, 1), in pixels of the target texture when there is
    // one, else of the screen.
    Rect pixelRect() const;
    void SetPixelRect(const Rect& pixels);
    int pixelWidth() const;
    int pixelHeight() const;

    float nearClipPlane() const { return near_; }
    void SetNearClipPlane(float distance) { near_ = distance; }
    float farClipPlane() const { return far_; }
    void SetFarClipPlane(float distance) { far_ = distance; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) { orthographic_ = on; }
    // Half the vertical size of the view in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    // The vertical field of view in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    // Pixel width over pixel height unless set (1 for an empty pixel rectangle).
    float aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspectSet_ = false; }

    // Where the camera draws; none for the screen.
    const TextureRef& targetTexture() const { return targetTexture_; }
    void SetTargetTexture(const TextureRef& texture) { targetTexture_ = texture; }
    // The target when it is a render texture; none otherwise.
    RenderTexture* targetRenderTexture() const;

    // DepthTextureMode flags and the rendering path; both recorded with each pass.
    int depthTextureMode() const { return depthTextureMode_; }
    void SetDepthTextureMode(int flags) { depthTextureMode_ = flags; }
    RenderingPath renderingPath() const { return renderingPath_; }
    void SetRenderingPath(RenderingPath path) { renderingPath_ = path; }

    // Takes over every setting of the other camera: depth, masks, clearing and background,
    // viewport, clip planes, projection settings, aspect, target, set matrices, depth-texture
    // mode and rendering path; and the other camera's world position and rotation, so the copy
    // sees what the other sees.
    void CopyFrom(const Camera& other);

    // Records one pass of this camera now, also when it is disabled (its callbacks run as in
    // the frame's passes). Rendering inside render callbacks nests up to
    // RenderPipeline::kMaxNesting deep.
    void Render();
    // The same, recording a replacement shader and tag for the pass.
    void RenderWithShader(Shader* shader, std::string_view replacementTag);

    // Derived from the transform and the settings unless set; Reset returns to the derivation.
    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix() { worldToCameraSet_ = false; }
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { projectionSet_ = false; }

    // Mappings between world, viewport and screen space (z: distance in front, world units).
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // A ray from the near plane through the point; its length to the far plane is
    // farClipPlane - nearClipPlane in view depth.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

protected:
    void OnEnable() override;

private:
    friend class RenderPipeline;
    static Camera* current_;
    static const bool registered_;

    float depth_ = 0;
    int cullingMask_ = -1;
    int eventMask_ = -1;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0};
    Rect rect_{0, 0, 1, 1};
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float fieldOfView_ = 60.0f;
    float aspect_ = 1.0f;
    bool aspectSet_ = false;
    TextureRef targetTexture_;
    int depthTextureMode_ = DepthTextureMode::None;
    RenderingPath renderingPath_ = RenderingPath::UsePlayerSettings;
    Matrix4x4 worldToCamera_;
    bool worldToCameraSet_ = false;
    Matrix4x4 projection_;
    bool projectionSet_ = false;
};

}  // namespace engine
