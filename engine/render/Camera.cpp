/*
 * Holds a camera's settings and derives its view matrix, projection and pixel rectangle from them
 * on each request. The space conversions build on those three, so a matrix or aspect set by hand
 * flows through to points and rays. Cameras add themselves to a shared instance list, which the
 * static lookups filter down to live, enabled ones. Recording a pass is handed to RenderPipeline.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/detail/InstanceList.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"

namespace engine {

using Cameras = detail::InstanceList<Camera>;

Camera* Camera::current_ = nullptr;

ENGINE_ENUM(CameraClearFlags, "CameraClearFlags")
    .Value("Skybox", CameraClearFlags::Skybox)
    .Value("SolidColor", CameraClearFlags::SolidColor)
    .Value("Depth", CameraClearFlags::Depth)
    .Value("Nothing", CameraClearFlags::Nothing);

ENGINE_ENUM(RenderingPath, "RenderingPath")
    .Value("UsePlayerSettings", RenderingPath::UsePlayerSettings)
    .Value("VertexLit", RenderingPath::VertexLit)
    .Value("Forward", RenderingPath::Forward)
    .Value("DeferredLighting", RenderingPath::DeferredLighting)
    .Value("DeferredShading", RenderingPath::DeferredShading);

// The comma expression runs the registration during static initialisation and leaves true in the
// flag. A hand-set aspect and the matrix overrides are not among the registered fields.
const bool Camera::registered_ = (DefineComponent<Camera>("engine.Camera")
                                      .Field("depth", &Camera::depth_)
                                      .Field("cullingMask", &Camera::cullingMask_)
                                      .Field("eventMask", &Camera::eventMask_)
                                      .Field("clearFlags", &Camera::clearFlags_)
                                      .Field("backgroundColor", &Camera::backgroundColor_)
                                      .Field("rect", &Camera::rect_)
                                      .Field("nearClipPlane", &Camera::near_)
                                      .Field("farClipPlane", &Camera::far_)
                                      .Field("orthographic", &Camera::orthographic_)
                                      .Field("orthographicSize", &Camera::orthographicSize_)
                                      .Field("fieldOfView", &Camera::fieldOfView_)
                                      .Field("targetTexture", &Camera::targetTexture_)
                                      .Field("depthTextureMode", &Camera::depthTextureMode_)
                                      .Field("renderingPath", &Camera::renderingPath_),
                                  true);

Camera::Camera() {
    // Joining happens at construction rather than on enable, so the list also holds disabled
    // cameras and its readers must filter.
    Cameras::Get().Add(this);
}

Camera::~Camera() {
    Cameras::Get().Remove(this);
    // A camera destroyed while it is the current one would otherwise leave current() returning a
    // dangling pointer.
    if (current_ == this)
        current_ = nullptr;
}

void Camera::OnEnable() {
    // Runs on each enable of each camera, so the call has to tolerate repetition.
    RenderPipeline::AttachToPlayer();
}

Camera* Camera::main() {
    for (Camera* c : Cameras::Get().items())
        if (detail::IsLiveAndEnabled(*c) && c->CompareTag("MainCamera"))
            return c;
    return nullptr;
}

Camera* Camera::current() {
    return current_;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Cameras::Get().items())
        if (detail::IsLiveAndEnabled(*c))
            out.push_back(c);
    return out;
}

int Camera::allCamerasCount() {
    // Builds the whole filtered vector just to count it; callers that also need the cameras should
    // call allCameras once.
    return static_cast<int>(allCameras().size());
}

RenderTexture* Camera::targetRenderTexture() const {
    // Null both when no target is set and when the target is another kind of texture.
    return dynamic_cast<RenderTexture*>(targetTexture_.get());
}

void Camera::CopyFrom(const Camera& other) {
    // Copying from itself or from a camera that is no longer alive changes nothing.
    if (&other == this || !other.IsAlive())
        return;
    depth_ = other.depth_;
    cullingMask_ = other.cullingMask_;
    eventMask_ = other.eventMask_;
    clearFlags_ = other.clearFlags_;
    backgroundColor_ = other.backgroundColor_;
    rect_ = other.rect_;
    near_ = other.near_;
    far_ = other.far_;
    orthographic_ = other.orthographic_;
    orthographicSize_ = other.orthographicSize_;
    fieldOfView_ = other.fieldOfView_;
    aspect_ = other.aspect_;
    // The override flags travel with their values, so a derived aspect or matrix in the source
    // stays derived here and follows this camera's own state.
    aspectSet_ = other.aspectSet_;
    targetTexture_ = other.targetTexture_;
    depthTextureMode_ = other.depthTextureMode_;
    renderingPath_ = other.renderingPath_;
    worldToCamera_ = other.worldToCamera_;
    worldToCameraSet_ = other.worldToCameraSet_;
    projection_ = other.projection_;
    projectionSet_ = other.projectionSet_;
    Transform* mine = transform();
    const Transform* theirs = other.transform();
    // Only world position and rotation are taken. Scale is left alone, and worldToCameraMatrix
    // ignores it anyway.
    if (mine && theirs) {
        mine->SetPosition(theirs->position());
        mine->SetRotation(theirs->rotation());
    }
}

void Camera::Render() {
    RenderPipeline::RenderCamera(*this, {});
}

void Camera::RenderWithShader(Shader* shader, std::string_view replacementTag) {
    RenderPipeline::PassOptions options;
    options.replacementShader = shader;
    options.replacementTag = std::string(replacementTag);
    RenderPipeline::RenderCamera(*this, options);
}

Rect Camera::pixelRect() const {
    // Both edges are clamped, not the width, so a rectangle hanging over the border loses only its
    // outside part. With x 0.5 and width 1 on an 800 pixel target, the edges become 0.5 and 1,
    // giving x 400 and width 400.
    float x0 = Mathf::Clamp01(rect_.xMin()), x1 = Mathf::Clamp01(rect_.xMax());
    float y0 = Mathf::Clamp01(rect_.yMin()), y1 = Mathf::Clamp01(rect_.yMax());
    const Texture* target = targetTexture_.get();
    float w = static_cast<float>(std::max(target ? target->width() : Screen::width(), 0));
    float h = static_cast<float>(std::max(target ? target->height() : Screen::height(), 0));
    // The max keeps a rectangle with negative width or height from producing a negative pixel
    // size.
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

// Inverse of pixelRect without the clamping: x 480 and width 960 on a 1920 pixel target are stored
// as 0.25 and 0.5. The stored fractions then follow later changes of the target's size.
void Camera::SetPixelRect(const Rect& pixels) {
    const Texture* target = targetTexture_.get();
    float w = static_cast<float>(target ? target->width() : Screen::width());
    float h = static_cast<float>(target ? target->height() : Screen::height());
    // With no area to divide by, the old rectangle is kept.
    if (w <= 0 || h <= 0)
        return;
    rect_ = {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

int Camera::pixelWidth() const {
    // The cast drops the fraction, so 100.7 pixels report as 100.
    return static_cast<int>(pixelRect().width);
}

int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height);
}

float Camera::aspect() const {
    if (aspectSet_)
        return aspect_;
    // Recomputed on each call, so it follows the viewport and target size until SetAspect freezes
    // it.
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float aspect) {
    aspect_ = aspect;
    aspectSet_ = true;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (worldToCameraSet_)
        return worldToCamera_;
    const Transform* t = transform();
    if (!t)
        return Matrix4x4::WorldToCameraFlip();
    // Unit scale is used so that scaling the camera's object does not stretch the view or distort
    // the depths.
    Matrix4x4 pose = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    return Matrix4x4::WorldToCameraFlip() * pose.inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    worldToCamera_ = m;
    worldToCameraSet_ = true;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (projectionSet_)
        return projection_;
    float a = aspect();
    if (orthographic_) {
        // The size is a half height: 5 with aspect 2 covers 10 units vertically and 20
        // horizontally.
        float h = orthographicSize_, w = orthographicSize_ * a;
        return Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
    }
    return Matrix4x4::Perspective(fieldOfView_, a, near_, far_);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    projection_ = m;
    projectionSet_ = true;
}

// Projects through clip space, then maps -1..1 to 0..1, so 0.5 after the divide becomes 0.75. The
// returned z comes from view space, not clip depth, and is negative for points behind the camera;
// check it before trusting x and y.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector4 clip = projectionMatrix() * Vector4(view, 1.0f);
    float w = clip.w;
    if (w == 0)
        w = 1e-20f;  // a point on the camera's own plane: far off to the side, not NaN
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    // Unproject the near and far points of the pixel and pick the one at the wanted depth on
    // the line between them; this holds for any projection, set or derived.
    Matrix4x4 inverseProjection = projectionMatrix().inverse();
    float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    auto unproject = [&](float nz) {
        Vector4 v = inverseProjection * Vector4(nx, ny, nz, 1.0f);
        // The divide undoes perspective; a zero w skips it to avoid infinities.
        return v.w != 0 ? v.xyz() / v.w : v.xyz();
    };
    Vector3 a = unproject(-1.0f), b = unproject(1.0f);
    Vector3 view = a;
    float span = b.z - a.z;
    // View space looks down -Z, hence the negated depth. With near 0.3, far 1000 and wanted depth
    // 10, the factor is (-10 + 0.3) / (-1000 + 0.3), about 0.0097. Unclamped interpolation lets
    // depths outside the clip range work too. If both ends share one depth, the near point is
    // used.
    if (span != 0)
        view = Vector3::LerpUnclamped(a, b, (-viewport.z - a.z) / span);
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    // An empty pixel rectangle divides by 1 instead of zero, so the result stays finite.
    float w = r.width > 0 ? r.width : 1.0f, h = r.height > 0 ? r.height : 1.0f;
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // Unprojecting at both clip distances gives the right direction for perspective and
    // orthographic views alike. It reads near_ and far_ even when the projection matrix was set by
    // hand.
    Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, near_});
    Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, far_});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace engine
