// The letterbox camera: the worked aspect ratios, the background camera's life, the single
// instance, the design-size fit and the pixel and pointer answers.

#include <climits>
#include <string>

#include "engine/SceneManager.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UIRoot.h"
#include "ui/AspectUtility.h"

namespace ui_testing {
namespace {

// The expected rectangles are written as rounded decimals, so they are compared within this margin
// and not exactly.
constexpr float kTolerance = 1e-4f;

void ExpectRect(const engine::Rect& actual, const engine::Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.width, expected.width, kTolerance);
    EXPECT_NEAR(actual.height, expected.height, kTolerance);
}

// Tests set the screen first, then create the component and call UpdateLayout themselves, so that
// each layout is applied at a known point.
class AspectUtilityTest : public UiFixture {
protected:
    // The main camera carrying the component, as the first scene has it.
    AspectUtility* MakeOnMainCamera() {
        mainCamera = AddCamera("Main Camera", "MainCamera");
        return mainCamera->gameObject()->AddComponent<AspectUtility>();
    }
    // This searches the scene by name, independently of the static backgroundCam handle, so tests
    // can check that the handle and the actual object agree.
    static engine::GameObject* BackgroundObject() {
        return engine::GameObject::Find("BackgroundCam");
    }

    engine::Camera* mainCamera = nullptr;
};

// One screen and the layout expected for it: the ratio the component should choose, the camera
// rectangle in fractions of the screen, and whether bars are left that need the background camera.
struct LayoutCase {
    const char* name;
    int width, height;
    engine::ScreenOrientation orientation;
    float wanted;
    engine::Rect rect;
    bool background;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LetterboxTest : public AspectUtilityTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LetterboxTest, UpdateLayoutShrinksTheCameraToTheWantedRatio) {
    const LayoutCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    engine::Screen::SetOrientation(c.orientation);
    AspectUtility* aspect = MakeOnMainCamera();
    aspect->UpdateLayout();
    EXPECT_NEAR(aspect->wantedAspectRatio, c.wanted, kTolerance);
    EXPECT_EQ(AspectUtility::cam.get(), mainCamera);
    ExpectRect(mainCamera->rect(), c.rect);
    // The handle must be right immediately after the layout. The object is looked up by name only
    // after a frame has passed.
    EXPECT_EQ(static_cast<bool>(AspectUtility::backgroundCam), c.background);
    Frame();
    EXPECT_EQ(BackgroundObject() != nullptr, c.background);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedRatios, LetterboxTest,
    ::testing::Values(
        // 2.1667 is wider than 16:9: bars left and right.
        LayoutCase{"Wide2340x1080",
                   2340,
                   1080,
                   engine::ScreenOrientation::LandscapeLeft,
                   16.0f / 9,
                   {0.0897436f, 0, 0.8205128f, 1},
                   true},
        // The screen is the wanted ratio: full screen, no background camera.
        LayoutCase{"Exact1920x1080",
                   1920,
                   1080,
                   engine::ScreenOrientation::LandscapeLeft,
                   1920.0f / 1080,
                   {0, 0, 1, 1},
                   false},
        // 4:3 is narrower than 3:2: bars top and bottom.
        LayoutCase{"Narrow1024x768",
                   1024,
                   768,
                   engine::ScreenOrientation::LandscapeLeft,
                   1.5f,
                   {0, 0.0555556f, 1, 0.8888889f},
                   true},
        // A portrait screen in a portrait orientation counts as the turned landscape screen.
        LayoutCase{"Portrait1080x2340",
                   1080,
                   2340,
                   engine::ScreenOrientation::Portrait,
                   1.5f,
                   {0.1538462f, 0, 0.6923077f, 1},
                   true},
        // Held in a landscape orientation it stays portrait: bars top and bottom.
        LayoutCase{"PortraitHeldLandscape",
                   1080,
                   2340,
                   engine::ScreenOrientation::LandscapeRight,
                   1.5f,
                   {0, 0.3461538f, 1, 0.3076923f},
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AspectUtilityTest, WithoutLandscapeModeAPortraitScreenKeepsItsOwnRatio) {
    engine::Screen::SetSize(1080, 2340);
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    AspectUtility* aspect = MakeOnMainCamera();
    // The default is true, under which this same screen and orientation give side bars and a width
    // of 0.6923. Switched off, the ratio is not turned, and the result equals the
    // PortraitHeldLandscape case.
    aspect->landscapeModeOnly = false;
    aspect->UpdateLayout();
    ExpectRect(mainCamera->rect(), {0, 0.3461538f, 1, 0.3076923f});
}

TEST_F(AspectUtilityTest, TheBackgroundCameraDrawsOnlyBlackFirstAndGoesWhenTheScreenMatches) {
    engine::Screen::SetSize(2340, 1080);
    AspectUtility* aspect = MakeOnMainCamera();
    aspect->UpdateLayout();
    engine::Camera* background = AspectUtility::backgroundCam.get();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->gameObject()->name(), "BackgroundCam");
    // The lowest depth makes this camera draw before the others, so its black stays visible only
    // where the main camera's rectangle doesn't reach.
    EXPECT_EQ(background->depth(), static_cast<float>(INT_MIN));
    EXPECT_EQ(background->clearFlags(), engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(background->backgroundColor(), engine::Color(0, 0, 0, 1));
    // With an empty culling mask it draws no objects; its whole work is the clear to black.
    EXPECT_EQ(background->cullingMask(), 0);

    // A second layout with bars keeps the one camera.
    aspect->UpdateLayout();
    EXPECT_EQ(AspectUtility::backgroundCam.get(), background);
    Frame();
    // The main camera and one background camera: the second layout left no extra one behind.
    EXPECT_EQ(engine::Camera::allCamerasCount(), 2);

    engine::Screen::SetSize(1920, 1080);
    aspect->UpdateLayout();
    ExpectRect(mainCamera->rect(), {0, 0, 1, 1});
    EXPECT_FALSE(AspectUtility::backgroundCam);
    // Bars again in the same frame make a new camera at once.
    engine::Screen::SetSize(1024, 768);
    aspect->UpdateLayout();
    ASSERT_TRUE(AspectUtility::backgroundCam);
    // Only the addresses are compared. The old camera was given up by the full-screen layout, so
    // the old pointer must not be followed any more.
    EXPECT_NE(AspectUtility::backgroundCam.get(), background);
    Frame();
    // After the frame the name finds the new camera's object, so the discarded one no longer
    // answers to it.
    EXPECT_EQ(AspectUtility::backgroundCam->gameObject(), BackgroundObject());
}

TEST_F(AspectUtilityTest, OneInstanceSurvivesSceneLoadsWithItsBackgroundCamera) {
    engine::Screen::SetSize(2340, 1080);
    AspectUtility* first = MakeOnMainCamera();
    EXPECT_EQ(AspectUtility::instance(), first);
    first->UpdateLayout();

    auto* other = engine::GameObject::Create("Other");
    auto* second = other->AddComponent<AspectUtility>();
    EXPECT_EQ(AspectUtility::instance(), first);
    // The handle turns false once the component is destroyed, which the raw pointer could not
    // show.
    engine::Handle<AspectUtility> secondHandle = second;
    Frame();
    EXPECT_FALSE(secondHandle);
    EXPECT_NE(engine::GameObject::Find("Other"), nullptr);  // only the component goes

    dir.Write("app/Scenes/Next.json", R"({"objects": [{"name": "Fresh"}]})");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Next"));
    Frame();
    ASSERT_NE(engine::GameObject::Find("Fresh"), nullptr);
    // "Other" goes with the old scene, which proves that the load really replaced it. The first
    // component and its background camera are still there afterwards.
    EXPECT_EQ(engine::GameObject::Find("Other"), nullptr);
    EXPECT_EQ(AspectUtility::instance(), first);
    EXPECT_NE(BackgroundObject(), nullptr);

    engine::Object::Destroy(first);
    Frame();
    // Destroying the holder clears the instance.
    EXPECT_EQ(AspectUtility::instance(), nullptr);
}

TEST_F(AspectUtilityTest, TheMainCameraServesWhenTheObjectHasNoneAndNoCameraIsLogged) {
    engine::Screen::SetSize(2340, 1080);
    // This object has no camera of its own and the scene has no main camera yet, so the layout has
    // nothing to shape: it logs one plain message and makes no background camera.
    auto* aspect = engine::GameObject::Create("Layout")->AddComponent<AspectUtility>();
    aspect->UpdateLayout();
    EXPECT_EQ(AspectUtility::cam.get(), nullptr);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Log, "No camera available"), 1u);
    EXPECT_FALSE(AspectUtility::backgroundCam);

    engine::Camera* main = AddCamera("Main Camera", "MainCamera");
    // The camera is looked for again on the next layout, so a main camera that appears later is
    // picked up.
    aspect->UpdateLayout();
    EXPECT_EQ(AspectUtility::cam.get(), main);
    ExpectRect(main->rect(), {0.0897436f, 0, 0.8205128f, 1});
}

TEST_F(AspectUtilityTest, SetCameraRectFitsTheRootDesignSize) {
    engine::Screen::SetSize(2340, 1080);
    auto* root = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
    root->SetManualWidth(1334);
    root->SetManualHeight(750);
    engine::Camera* main = AddCamera("Main Camera", "MainCamera");
    EXPECT_EQ(AspectUtility::uiRoot(), root);

    // The design is narrower than the screen: full height, centred horizontally.
    AspectUtility::setCameraRect();
    // Scaled to the full height, the design is 1334 × 1080 / 750 = 1920.96 pixels wide, and
    // 1920.96 / 2340 = 0.8209. Half of the remaining width is the offset, 0.0895.
    ExpectRect(main->rect(), {0.0895385f, 0, 0.8209231f, 1});

    // A design wider than the screen: full width, centred vertically.
    engine::Camera* other = AddCamera("Other", "Untagged");
    engine::Screen::SetSize(1024, 768);
    // A camera passed in is shaped itself; without an argument it was the main camera above.
    AspectUtility::setCameraRect(other);
    // At full width the scale is 1024 / 1334 = 0.7676, so the design is 575.7 pixels high, or
    // 0.7496 of the 768.
    const float height = 750.0f * (1024.0f / 1334) / 768;
    ExpectRect(other->rect(), {0, (1 - height) / 2, 1, height});
}

TEST_F(AspectUtilityTest, TheRootIsHeldAndSearchedAgainOnceDestroyed) {
    // A failed search is not remembered: the root created next is found by the following call.
    EXPECT_EQ(AspectUtility::uiRoot(), nullptr);
    auto* first = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
    EXPECT_EQ(AspectUtility::uiRoot(), first);
    auto* second = engine::GameObject::Create("UIRoot2")->AddComponent<toolkit::UIRoot>();
    // A second root does not displace the held one while that is still alive.
    EXPECT_EQ(AspectUtility::uiRoot(), first);
    engine::Object::Destroy(first->gameObject());
    Frame();
    EXPECT_EQ(AspectUtility::uiRoot(), second);
}

TEST_F(AspectUtilityTest, PixelAnswersAndPointerMapping) {
    engine::Screen::SetSize(2340, 1080);
    AspectUtility* aspect = MakeOnMainCamera();
    aspect->UpdateLayout();
    // Rectangle (0.0897, 0, 0.8205, 1) of 2340 × 1080.
    // Whole pixels are truncated, so a product a hair below 210 answers 209.
    EXPECT_NEAR(AspectUtility::screenWidth(), 1920, 1);
    EXPECT_EQ(AspectUtility::screenHeight(), 1080);
    EXPECT_NEAR(AspectUtility::xOffset(), 210, 1);
    EXPECT_EQ(AspectUtility::yOffset(), 0);
    const engine::Rect pixels = AspectUtility::screenRect();
    EXPECT_NEAR(pixels.x, 210, 1e-2);
    EXPECT_NEAR(pixels.width, 1920, 1e-2);
    EXPECT_NEAR(pixels.height, 1080, 1e-2);

    engine::Pointer::SetPosition({300, 400});
    // mousePosition subtracts the whole-pixel offset, so the expected value uses xOffset() too
    // instead of a literal 210, which truncation could miss by one.
    const float x = 300.0f - static_cast<float>(AspectUtility::xOffset());
    EXPECT_EQ(AspectUtility::mousePosition(), engine::Vector3(x, 400, 0));

    // The immediate-mode position counts from the top and is clamped into the rectangle.
    EXPECT_EQ(AspectUtility::guiMousePosition(), engine::Vector2(300, 680));
    engine::Pointer::SetPosition({100, 1000});
    // 100 lies in the left bar and is raised to the rectangle's left edge at 210; y is 1080 - 1000
    // = 80.
    EXPECT_NEAR(AspectUtility::guiMousePosition().x, 210, 1e-2);
    EXPECT_EQ(AspectUtility::guiMousePosition().y, 80);
    engine::Pointer::SetPosition({2339, 0});
    // The right edge is 210 + 1920 = 2130, so 2339 is lowered to it. A pointer at the bottom, y =
    // 0, becomes the full 1080.
    EXPECT_NEAR(AspectUtility::guiMousePosition().x, 2130, 1e-2);
    EXPECT_EQ(AspectUtility::guiMousePosition().y, 1080);
}

// With no camera to take a rectangle from, the answers fall back to the screen's own size with no
// offset.
TEST_F(AspectUtilityTest, WithoutACameraThePixelAnswersAreTheWholeScreen) {
    engine::Screen::SetSize(1334, 750);
    EXPECT_EQ(AspectUtility::screenWidth(), 1334);
    EXPECT_EQ(AspectUtility::screenHeight(), 750);
    EXPECT_EQ(AspectUtility::xOffset(), 0);
    AspectUtility::SetCamera();  // nothing to apply to
    EXPECT_FALSE(AspectUtility::backgroundCam);
}

}  // namespace
}  // namespace ui_testing
