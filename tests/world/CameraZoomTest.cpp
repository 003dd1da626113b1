// The camera zoom over the settings component: defaults captured at start, the reset the
// scene root forwards (read back from the saved preference file), zoom steps with their
// clamps and the scripts' "UpdateCameraConfig", the rotation step and the guarded cases.

#include <gtest/gtest.h>

#include <cmath>

#include "assets/Scene.h"
#include "engine/PlayerPrefs.h"
#include "host/core/GameConfig.h"
#include "tests/host/script/LuaHostFixture.h"
#include "world/CameraZoom.h"

namespace {

// The zoom component works on the values of a GameConfig component, stores them as preferences and
// lets the scripts know through UpdateCameraConfig, which here prints the three values. Tests
// therefore check up to three places after a step: the config fields, the preference file and the
// printed lines.
class CameraZoomTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        QuietEntry(R"(
function UpdateCameraConfig()
    local c = GameConfig.instance
    print(string.format("@config %.2f %.2f %.2f", c.cameraDistance, c.cameraAngle,
                        c.cameraLensRotation))
end
)");
        StartHost();
        auto* settings = engine::GameObject::Create("GameConfig");
        config = settings->AddComponent<GameConfig>();
        // These values must be set before the first Frame(), because the zoom component takes
        // whatever it finds at its start as the defaults for a later reset.
        config->cameraDistance = 10;
        config->cameraAngle = 35;
        config->cameraLensRotation = -45;
        zoom = engine::GameObject::Create("Zoom")->AddComponent<CameraZoom>();
        Frame();  // starts: captures the defaults
    }
    // Reads a preference from disk, not from memory: it saves first, then loads the file into a
    // separate store. A key that was never written comes back as -999, which no test expects.
    float Pref(const char* key) {
        EXPECT_TRUE(engine::PlayerPrefs::Save());
        engine::PrefsStore saved(dir.str() + "/persistent/" + engine::PlayerPrefs::kFileName);
        EXPECT_TRUE(saved.Load());
        return saved.GetFloat(key, -999);
    }
    GameConfig* config = nullptr;
    CameraZoom* zoom = nullptr;
};

TEST_F(CameraZoomTest, ResetPutsTheCapturedDefaultsBackAndStoresThem) {
    EXPECT_EQ(CameraZoom::instance.get(), zoom);
    EXPECT_TRUE(engine::Input::multiTouchEnabled());
    Run(R"(
GameConfig.instance.cameraDistance = 13
GameConfig.instance.cameraAngle = 37
GameConfig.instance.cameraLensRotation = 10)");
    Core::CameraZoomLink::Get().resetDefault();  // what the scene root does
    EXPECT_FLOAT_EQ(config->cameraDistance, 10);
    EXPECT_FLOAT_EQ(config->cameraAngle, 35);
    EXPECT_FLOAT_EQ(config->cameraLensRotation, -45);
    EXPECT_FLOAT_EQ(Pref("CAMERQ_ZOOM_DISTANCE"), 10);
    EXPECT_FLOAT_EQ(Pref("CAMERQ_ZOOM_ANGLE"), 35);
    EXPECT_FLOAT_EQ(Pref("CAMERQ_ZOOM_ANGLE_Y"), -45);
    EXPECT_TRUE(Printed().empty());  // the reset does not call the scripts
}

// One unit of zoom takes 0.13 off the distance. The angle moves by the same amount because both
// ranges span 6, 8 to 14 and 32 to 38. A step of 100 would move each by 13, so both are clamped.
// The angle does not follow the clamped distance: 9.87 to 8 is only 1.87, yet the angle drops from
// 34.87 to 32.
TEST_F(CameraZoomTest, ZoomStepsMoveDistanceAndAngleTogetherWithinTheLimits) {
    zoom->UpdateZoom(1);
    EXPECT_NEAR(config->cameraDistance, 9.87f, 1e-4);
    EXPECT_NEAR(config->cameraAngle, 34.87f, 1e-4);
    EXPECT_NEAR(Pref("CAMERQ_ZOOM_DISTANCE"), 9.87f, 1e-4);
    EXPECT_NEAR(Pref("CAMERQ_ZOOM_ANGLE"), 34.87f, 1e-4);
    zoom->UpdateZoom(100);  // spreading far: stops at the lower limits
    EXPECT_FLOAT_EQ(config->cameraDistance, 8);
    EXPECT_FLOAT_EQ(config->cameraAngle, 32);
    zoom->UpdateZoom(-100);  // pinching far: stops at the upper limits
    EXPECT_FLOAT_EQ(config->cameraDistance, 14);
    EXPECT_FLOAT_EQ(config->cameraAngle, 38);
    // The scripts are called once per step, also when the step ends on a limit.
    EXPECT_EQ(Printed(),
              (std::vector<std::string>{"@config 9.87 34.87 -45.00", "@config 8.00 32.00 -45.00",
                                        "@config 14.00 38.00 -45.00"}));
}

TEST_F(CameraZoomTest, EqualDistanceLimitsLeaveTheAngleAlone) {
    // The distance range is now zero wide, so scaling the angle by it would divide by zero. The
    // angle must stay at 35, and it is still stored.
    zoom->minDistance = zoom->maxDistance = 10;
    zoom->UpdateZoom(0.5f);
    EXPECT_FALSE(std::isnan(config->cameraAngle));
    EXPECT_FLOAT_EQ(config->cameraAngle, 35);
    EXPECT_FLOAT_EQ(Pref("CAMERQ_ZOOM_ANGLE"), 35);
}

// Rotation is the change between two samples times 0.2: 100 to 110 turns -45 into -43. Without the
// Clear(), the later sample 0 would count as a move of -110 and turn the camera by -22.
TEST_F(CameraZoomTest, TheFirstDragSampleOnlyRecordsItsPosition) {
    zoom->UpdateRotation(100);
    EXPECT_FLOAT_EQ(config->cameraLensRotation, -45);
    EXPECT_TRUE(Printed().empty());
    zoom->UpdateRotation(110);
    EXPECT_FLOAT_EQ(config->cameraLensRotation, -43);
    EXPECT_FLOAT_EQ(Pref("CAMERQ_ZOOM_ANGLE_Y"), -43);
    zoom->Clear();
    zoom->UpdateRotation(0);  // after a clear there is again no previous sample
    EXPECT_FLOAT_EQ(config->cameraLensRotation, -43);
}

TEST_F(CameraZoomTest, EnableSwitchesTheComponentAndASecondOneIsRefused) {
    Core::CameraZoomLink::Get().enable(false);
    EXPECT_FALSE(zoom->enabled());
    Core::CameraZoomLink::Get().enable(true);
    EXPECT_TRUE(zoom->enabled());
    // The second component does not replace the first: instance keeps pointing at zoom, and the
    // refusal shows up as a logged exception.
    engine::GameObject::Create("Zoom2")->AddComponent<CameraZoom>();
    EXPECT_EQ(CameraZoom::instance.get(), zoom);
    EXPECT_GE(Logged(engine::LogKind::Exception, "second camera zoom"), 1u);
}

TEST_F(CameraZoomTest, WithoutTheComponentResetOnlyLogsAndEnableDoesNothing) {
    engine::Object::DestroyImmediate(zoom->gameObject());
    config->cameraDistance = 13;
    CameraZoom::CameraResetDefault();
    CameraZoom::Enable(true);
    EXPECT_FLOAT_EQ(config->cameraDistance, 13);
    // Exactly one warning for the two calls: the reset reports the absent component, while Enable
    // returns silently.
    EXPECT_EQ(Logged(engine::LogKind::Warning, "there is no camera zoom component"), 1u);
}

}  // namespace
