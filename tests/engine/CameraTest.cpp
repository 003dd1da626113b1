// Cameras: the enumeration and main camera, viewport and aspect, and the matrices and point
// mappings in the engine's conventions.

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::Camera;
using engine::GameObject;
using engine::Vector3;

// Makes an active object with a camera. The default tag keeps it from being picked as the main
// camera, so a test has to ask for that.
Camera* MakeCamera(const std::string& name, const std::string& tag = "Untagged") {
    auto* go = GameObject::Create(name);
    go->SetTag(tag);
    return go->AddComponent<Camera>();
}

// Compares each component within a tolerance, since the matrix arithmetic leaves small rounding
// errors.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Fixes the screen at 1280 by 720 for each test, because the pixel rectangles and aspects expected
// below are worked out from that size.
class CameraTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        engine::Screen::SetSize(1280, 720);
    }
};

TEST_F(CameraTest, EnumeratesEnabledCamerasOnActiveObjectsInCreationOrder) {
    Camera* a = MakeCamera("A");
    Camera* off = MakeCamera("Off");
    Camera* hidden = MakeCamera("Hidden");
    Camera* b = MakeCamera("B");
    Camera* doomed = MakeCamera("Doomed");
    off->SetEnabled(false);
    hidden->gameObject()->SetActive(false);
    // No frame is stepped after this, so the check below shows that an object marked for
    // destruction leaves the list straight away.
    engine::Object::Destroy(doomed->gameObject());

    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, b}));
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    // The camera returns to its place between the other two and not to the end, so the order
    // follows creation and not enabling.
    off->SetEnabled(true);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{a, off, b}));
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedCameraInCreationOrder) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera("Plain");
    Camera* first = MakeCamera("First", "MainCamera");
    Camera* second = MakeCamera("Second", "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    // The first camera is enabled again, but its object is inactive, which rules it out just the
    // same. Once the second is destroyed, no camera is left to choose.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    engine::Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, PixelRectFollowsTheViewportAndTheScreen) {
    Camera* cam = MakeCamera("Cam");
    // The viewport is in fractions of the screen: x is 0.25 x 1280 = 320, y is 0.5 x 720 = 360,
    // and the size is 640 by 360.
    cam->SetRect({0.25f, 0.5f, 0.5f, 0.5f});
    EXPECT_EQ(cam->pixelRect(), engine::Rect(320, 360, 640, 360));
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 360.0f);
    // Only the fractions are stored, so the pixel rectangle follows the new screen size without
    // the camera being touched.
    engine::Screen::SetSize(1000, 1000);
    EXPECT_EQ(cam->pixelRect(), engine::Rect(250, 500, 500, 500));
    // A viewport reaching past the screen is clipped; the rectangle itself is kept.
    cam->SetRect({-0.5f, 0, 1, 1});
    EXPECT_EQ(cam->pixelRect(), engine::Rect(0, 0, 500, 1000));
    EXPECT_EQ(cam->rect(), engine::Rect(-0.5f, 0, 1, 1));
    // Setting pixels goes the other way: they are divided by the current 1000 by 1000 screen and
    // kept as fractions.
    cam->SetPixelRect({100, 200, 300, 400});
    EXPECT_EQ(cam->rect(), engine::Rect(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST_F(CameraTest, AspectIsDerivedUntilSet) {
    Camera* cam = MakeCamera("Cam");
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    // A set aspect stays at 2 when the screen turns square. After the reset it is worked out
    // again, giving 800 / 800 = 1.
    cam->SetAspect(2.0f);
    engine::Screen::SetSize(800, 800);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    engine::Screen::SetSize(0, 0);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);  // no pixels: 1, not a division by zero
}

TEST_F(CameraTest, WorldToCameraLooksDownMinusZ) {
    Camera* cam = MakeCamera("Cam");
    cam->transform()->SetPosition({1, 2, -10});
    // The point is 10 units in front of the camera, and in view space forward is negative z, hence
    // -10.
    Vector3 view = cam->worldToCameraMatrix().MultiplyPoint3x4({1, 2, 0});
    ExpectNear(view, {0, 0, -10});
    // With the camera turned towards +X, a point 5 units along X is 5 ahead and gives z -5. The
    // point one unit above the camera still gives y 1, as the turn is about the vertical axis.
    cam->transform()->SetEulerAngles({0, 90, 0});  // now looking along world +X
    ExpectNear(cam->worldToCameraMatrix().MultiplyPoint3x4({6, 2, -10}), {0, 0, -5});
    ExpectNear(cam->worldToCameraMatrix().MultiplyPoint3x4({1, 3, -10}), {0, 1, 0});
}

TEST_F(CameraTest, ProjectionMapsNearAndFarToClipMinusOneAndOne) {
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera(ortho ? "Ortho" : "Perspective");
        cam->SetOrthographic(ortho);
        cam->SetNearClipPlane(1);
        cam->SetFarClipPlane(101);
        engine::Matrix4x4 p = cam->projectionMatrix();
        // View space looks down negative z, so the near plane at 1 is z -1 and the far plane at
        // 101 is z -101. MultiplyPoint divides by w, which the perspective matrix needs to give
        // these depths.
        EXPECT_NEAR(p.MultiplyPoint({0, 0, -1}).z, -1.0f, 1e-5f) << ortho;
        EXPECT_NEAR(p.MultiplyPoint({0, 0, -101}).z, 1.0f, 1e-4f) << ortho;
    }
}

TEST_F(CameraTest, WorldToScreenPutsTheViewCentreInTheMiddleWithDistanceAsZ) {
    Camera* cam = MakeCamera("Cam");
    cam->transform()->SetPosition({0, 0, -10});
    // The result is in pixels with the distance along the view axis as z, so the centre is 640,
    // 360 and the depth 10. The viewport form has the same z but runs from 0 to 1 across the view.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {640, 360, 10});
    ExpectNear(cam->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 15});
    // The top edge of a 60-degree view at distance 10 is tan(30°) · 10 above the axis.
    float top = std::tan(30.0f * engine::Mathf::Deg2Rad) * 10.0f;
    ExpectNear(cam->WorldToViewportPoint({0, top, 0}), {0.5f, 1.0f, 10});
    // Orthographic: size 5 spans ±5 vertically, ±5·aspect horizontally.
    cam->SetOrthographic(true);
    // The point is 5 x 16/9 to the right and 5 down, which is the lower right corner, so the
    // result is x 1 and y 0.
    ExpectNear(cam->WorldToViewportPoint({5 * 1280.0f / 720.0f, -5, 0}), {1, 0, 10});
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    struct Case {
        bool ortho;
        Vector3 position, euler;
        engine::Rect viewport;
    };
    const Case cases[] = {
        {false, {0, 0, -10}, {0, 0, 0}, {0, 0, 1, 1}},
        {false, {3, 4, 5}, {20, 135, 10}, {0.1f, 0.2f, 0.5f, 0.6f}},
        {true, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
        {true, {-2, 7, 1}, {45, 30, 0}, {0.5f, 0, 0.5f, 1}},
    };
    // These are in the camera's own space with positive z, so they stay in front of it in whatever
    // position and rotation a case sets. A point level with the camera could not be divided by its
    // depth.
    const Vector3 points[] = {{0.5f, 1, 20}, {-3, 2, 15}, {4, -1, 8}};
    for (const Case& c : cases) {
        Camera* cam = MakeCamera("Cam");
        cam->SetOrthographic(c.ortho);
        cam->SetRect(c.viewport);
        cam->transform()->SetPosition(c.position);
        cam->transform()->SetEulerAngles(c.euler);
        for (Vector3 local : points) {
            Vector3 world = cam->transform()->TransformPoint(local);
            Vector3 screen = cam->WorldToScreenPoint(world);
            // The way back needs the z that the forward mapping gave, since x and y alone name
            // only a line of points.
            ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f);
            Vector3 viewport = cam->WorldToViewportPoint(world);
            ExpectNear(cam->ViewportToWorldPoint(viewport), world, 2e-3f);
            // Screen values run to hundreds of pixels, so the rounding error is larger and the
            // tolerance wider.
            ExpectNear(cam->ViewportToScreenPoint(viewport), screen, 1e-2f);
        }
    }
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlaneAndPassThroughThePoint) {
    Camera* cam = MakeCamera("Cam");
    cam->transform()->SetPosition({0, 1, -10});
    engine::Ray ray = cam->ScreenPointToRay({640, 360, 0});
    // The ray begins at the default near distance of 0.3 in front of the camera, not at the camera
    // itself.
    ExpectNear(ray.origin, {0, 1, -10 + 0.3f});
    ExpectNear(ray.direction, {0, 0, 1});
    Vector3 target{2, 3, 4};
    Vector3 screen = cam->WorldToScreenPoint(target);
    engine::Ray through = cam->ScreenPointToRay(screen);
    // Projecting the offset onto the ray gives the distance to its nearest point. That point
    // equals the target only if the ray really passes through it.
    float along = Vector3::Dot(target - through.origin, through.direction);
    ExpectNear(through.GetPoint(along), target, 2e-3f);
}

TEST_F(CameraTest, SetMatricesOverrideTheDerivationUntilReset) {
    Camera* cam = MakeCamera("Cam");
    engine::Matrix4x4 custom = engine::Matrix4x4::Scale({2, 2, 2});
    cam->SetProjectionMatrix(custom);
    cam->SetWorldToCameraMatrix(custom);
    // Moving the camera would change a derived view matrix, so the checks below show that the set
    // ones take precedence.
    cam->transform()->SetPosition({5, 5, 5});
    EXPECT_EQ(cam->projectionMatrix(), custom);
    EXPECT_EQ(cam->worldToCameraMatrix(), custom);
    cam->ResetProjectionMatrix();
    cam->ResetWorldToCameraMatrix();
    // The derived matrix is back, built from a 60-degree field of view, the screen's aspect and
    // clip planes at 0.3 and 1000.
    EXPECT_EQ(cam->projectionMatrix(),
              engine::Matrix4x4::Perspective(60, 1280.0f / 720.0f, 0.3f, 1000));
    // The view is derived from the current position, including the move made while the override
    // was in force: a point one unit ahead gives z -1.
    ExpectNear(cam->worldToCameraMatrix().MultiplyPoint3x4({5, 5, 6}), {0, 0, -1});
}

TEST_F(CameraTest, FrustumPlanesPointInwardAndTestBoxes) {
    Camera* cam = MakeCamera("Cam");
    auto planes = engine::GeometryUtility::CalculateFrustumPlanes(*cam);
    ASSERT_EQ(planes.size(), 6u);
    // A point 10 units ahead is inside the view, so its distance must be positive for each plane
    // if the normals point inward.
    for (const auto& plane : planes)
        EXPECT_GT(plane.GetDistanceToPoint({0, 0, 10}), 0);
    using engine::Bounds;
    EXPECT_TRUE(engine::GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 10}, {1, 1, 1})));
    // This box is behind the camera, and the next one lies beyond the far plane at 1000.
    EXPECT_FALSE(engine::GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, -5}, {1, 1, 1})));
    EXPECT_FALSE(engine::GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 2000}, {1, 1, 1})));
    // Straddling the near plane counts as inside.
    EXPECT_TRUE(engine::GeometryUtility::TestPlanesAABB(planes, Bounds({0, 0, 0}, {2, 2, 2})));
    // Six planes are written, so an array of three is refused with an exception instead of being
    // overrun.
    engine::Plane shortArray[3];
    EXPECT_THROW(engine::GeometryUtility::CalculateFrustumPlanes(engine::Matrix4x4::identity(),
                                                                 shortArray, 3),
                 std::invalid_argument);
}

TEST_F(CameraTest, SceneDataSetsCameraFields) {
    const auto* cls = engine::ComponentRegistry::Find("Camera");
    ASSERT_NE(cls, nullptr);
    Camera* cam = MakeCamera("Cam");
    engine::FieldReadContext ctx;
    // The fields are set by name from scene data, and the result is how many were set. The text
    // names eleven, so a smaller number means that one was not recognised or could not be read.
    int set = cls->SetFields(*cam, engine::Json::parse(R"({
        "depth": 3, "cullingMask": 5, "eventMask": 4, "clearFlags": "SolidColor",
        "backgroundColor": [1, 0, 0, 1], "rect": [0, 0, 0.5, 1], "nearClipPlane": 0.5,
        "farClipPlane": 50, "orthographic": true, "orthographicSize": 2, "fieldOfView": 40})"),
                             ctx);
    EXPECT_EQ(set, 11);
    EXPECT_EQ(cam->depth(), 3);
    EXPECT_EQ(cam->cullingMask(), 5);
    EXPECT_EQ(cam->eventMask(), 4);
    EXPECT_EQ(cam->clearFlags(), engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(cam->backgroundColor(), engine::Color::red());
    EXPECT_EQ(cam->rect(), engine::Rect(0, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 50);
    EXPECT_TRUE(cam->orthographic());
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 40);
}

}  // namespace
}  // namespace engine_testing
