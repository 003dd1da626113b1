// AspectUtility as scripts see it: registered with the host's families, fields, statics,
// operations and the pixel and pointer answers.

#include <memory>

#include "assets/AssetBindings.h"
#include "host/script/ScriptBindings.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "tests/ui/InterfaceLua.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UIRoot.h"
#include "ui/AspectUtility.h"
#include "ui/UiBindings.h"

namespace ui_testing {
namespace {

// Checks the AspectUtility binding by letting Lua chunks fill a global table named seen, whose
// fields are then read back by dotted path. The fixture makes a fresh interpreter for each test
// and drops it before the base teardown. One test walks through a full letterbox setup with a
// camera, a root and a pointer; the other asks the same statics with none of these present.
class UiBindingsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        lua = MakeInterfaceLua();
    }
    void TearDown() override {
        lua.reset();
        UiFixture::TearDown();
    }
    void Run(const std::string& code) {
        ASSERT_TRUE(lua->DoString(code, "=test")) << engine::Log::Captured().back().text;
    }

    std::unique_ptr<luabind::State> lua;
};

// The order inside the chunk matters: defaults are read before maxAspectRatio is changed, and
// UpdateLayout has to run before the new limit shows in the wanted ratio and the pixel answers.
TEST_F(UiBindingsTest, ScriptsReachTheWholeLetterboxCamera) {
    engine::Screen::SetSize(2340, 1080);
    auto* root = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
    root->SetManualWidth(1334);
    root->SetManualHeight(750);
    engine::Camera* main = AddCamera("Main Camera", "MainCamera");
    auto* aspect = main->gameObject()->AddComponent<AspectUtility>();
    engine::Pointer::SetPosition({1000, 300});

    Run(R"(
local A = AspectUtility
seen = {}
seen.defaults = A.instance.landscapeModeOnly and A.instance.maxAspectRatio.x == 16
  and A.instance.minAspectRatio.y == 2 and A.instance.wantedAspectRatio == 1.5
A.instance.maxAspectRatio = Vector2(2, 1)
A.instance:UpdateLayout()
seen.wanted = A.instance.wantedAspectRatio
seen.managed = A.cam == Camera.main
seen.background = A.backgroundCam ~= nil and A.backgroundCam.depth < -2e9
seen.width = A.screenWidth
seen.height = A.screenHeight
seen.x = A.xOffset
seen.rectX = A.screenRect.x
seen.mouseX = A.mousePosition.x
seen.guiY = A.guiMousePosition.y
seen.rootWidth = A.uiRoot.manualWidth
A.setCameraRect()
seen.fittedWidth = A.screenWidth
A.setCameraRect(A.backgroundCam)
A.cam = A.backgroundCam
seen.switched = A.screenWidth
A.cam = Camera.main
A.SetCamera()
A.setBackgroundCam()
seen.restored = A.screenWidth
)");
    EXPECT_EQ(lua->Get<bool>("seen.defaults"), true);
    // A missing value becomes -1, which lies outside the tolerance, so a field the script failed
    // to set fails the check without an empty optional being dereferenced.
    EXPECT_NEAR(lua->Get<double>("seen.wanted").value_or(-1), 2, 1e-6);
    EXPECT_EQ(aspect->maxAspectRatio, engine::Vector2(2, 1));
    EXPECT_EQ(lua->Get<bool>("seen.managed"), true);
    EXPECT_EQ(lua->Get<bool>("seen.background"), true);
    // (0.0385, 0, 0.9231, 1) of 2340 × 1080.
    EXPECT_NEAR(lua->Get<int>("seen.width").value_or(-1), 2160, 1);
    EXPECT_EQ(lua->Get<int>("seen.height"), 1080);
    EXPECT_NEAR(lua->Get<int>("seen.x").value_or(-1), 90, 1);
    EXPECT_NEAR(lua->Get<double>("seen.rectX").value_or(-1), 90, 1e-2);
    // The pointer is measured from the letterboxed area's left edge: 1000 - 90 = 910.
    EXPECT_NEAR(lua->Get<double>("seen.mouseX").value_or(-1), 910, 1);
    // Interface y runs down from the top: 1080 - 300 = 780.
    EXPECT_EQ(lua->Get<double>("seen.guiY"), 780);
    EXPECT_EQ(lua->Get<int>("seen.rootWidth"), 1334);
    // setCameraRect fits the root's own ratio: 1080 * 1334 / 750 is about 1920.96, so the
    // tolerance of 1 absorbs the rounding.
    EXPECT_NEAR(lua->Get<int>("seen.fittedWidth").value_or(-1), 1920, 1);
    EXPECT_NEAR(lua->Get<int>("seen.switched").value_or(-1), 1920, 1);
    // SetCamera goes back to the wanted ratio of 2, which gives 2 * 1080 = 2160 again.
    EXPECT_NEAR(lua->Get<int>("seen.restored").value_or(-1), 2160, 1);
}

TEST_F(UiBindingsTest, WithoutAnInstanceOrRootScriptsReadNil) {
    Run(R"(
seen = {}
seen.noInstance = AspectUtility.instance == nil
seen.noRoot = AspectUtility.uiRoot == nil
seen.noCam = AspectUtility.cam == nil
seen.width = AspectUtility.screenWidth
)");
    EXPECT_EQ(lua->Get<bool>("seen.noInstance"), true);
    EXPECT_EQ(lua->Get<bool>("seen.noRoot"), true);
    EXPECT_EQ(lua->Get<bool>("seen.noCam"), true);
    // With no managed camera the width falls back to that of the whole screen.
    EXPECT_EQ(lua->Get<int>("seen.width"), engine::Screen::width());
}

}  // namespace
}  // namespace ui_testing
