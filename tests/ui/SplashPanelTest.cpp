// The splash component starts the update front end when it starts, with the asset cache's
// bundle switch following the settings. (Its per-frame stepping of the front end is exercised
// by the start-up road tests.)

#include "ui/SplashPanel.h"

#include <gtest/gtest.h>

#include "delivery/AssetsBehaviour.h"
#include "host/core/GameConfig.h"
#include "host/core/Threader.h"
#include "tests/ui/UiFixture.h"

namespace {

class SplashPanelTest : public ui_testing::UiFixture {
protected:
    void TearDown() override {
        AssetsBehaviour::ResetInstance();
        Core::Threader::Clear();
        UiFixture::TearDown();
    }

    // The first scene's settings and splash objects; the splash starts in the next frame.
    SplashPanel* MakeScene(bool useLocalAssets) {
        auto* settings = engine::GameObject::Create("GameConfig");
        settings->SetActive(false);
        settings->AddComponent<GameConfig>()->useLocalAssets = useLocalAssets;
        settings->SetActive(true);
        return engine::GameObject::Create("Splash")->AddComponent<SplashPanel>();
    }
};

TEST_F(SplashPanelTest, TheStartSwitchesBundlesByTheSettingsAndStartsTheFrontEndAlike) {
    for (bool useLocalAssets : {true, false}) {
        SCOPED_TRACE(useLocalAssets ? "local assets" : "content updating");
        AssetsBehaviour::ResetInstance();
        Core::AssetMgr::useUpdate = useLocalAssets;  // the opposite of what the start sets
        SplashPanel* splash = MakeScene(useLocalAssets);
        EXPECT_EQ(AssetsBehaviour::instance().GetClientVersion(), "--") << "nothing on waking";
        Frame();
        EXPECT_EQ(Core::AssetMgr::useUpdate, !useLocalAssets);
        EXPECT_EQ(AssetsBehaviour::instance().useUpdate, !useLocalAssets);
        EXPECT_NE(AssetsBehaviour::instance().GetClientVersion(), "--") << "Init ran";
        engine::Object::DestroyImmediate(splash->gameObject());
        engine::Object::DestroyImmediate(GameConfig::instance()->gameObject());
    }
}

}  // namespace
