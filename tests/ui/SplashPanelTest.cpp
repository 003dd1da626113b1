// The splash component starts the update front end when it starts, with the asset cache's
// bundle switch following the settings. (Its per-frame stepping of the front end is exercised
// by the start-up road tests.) Its dormant handlers that can be reached: the two alerts open
// under the interface camera and close from their OK button, and the screen scaling.

#include "ui/SplashPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "delivery/AssetsBehaviour.h"
#include "host/core/GameConfig.h"
#include "host/core/Threader.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UITexture.h"
#include "toolkit/controls/UIButton.h"
#include "toolkit/text/UILabel.h"
#include "ui/SplashPanelHelper.h"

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

// A splash on an inactive object, so its dormant handlers run without the front end's start;
// the alert asset "GUI_ALERT_OK" in the packaged copy and the 2D interface camera.
class SplashAlertTest : public ui_testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto target = dir / "app/StreamingAssets/and/gui_alert_ok.bundle";
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(ui_testing::kAlertBundle, target,
                                   std::filesystem::copy_options::overwrite_existing);
        layer = AddCamera("UICamera", "UICamera2D")->transform();
        auto* go = engine::GameObject::Create("Splash");
        go->SetActive(false);
        splash = go->AddComponent<SplashPanel>();
        splash->_localize.loadingConfigError = "config failed";
        splash->_localize.loadingBundleError = "bundle failed";
    }

    // Checks the open alert and clicks its OK button.
    void ExpectAlertAndClickOk(const std::string& text) {
        engine::GameObject* alert = splash->alertPanel();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->transform()->parent(), layer);
        ASSERT_NE(alert->GetComponent<toolkit::UIPanel>(), nullptr);
        EXPECT_EQ(alert->GetComponent<toolkit::UIPanel>()->depth(), 10);
        auto* label = SplashPanelHelper::GetChildByName<toolkit::UILabel>(alert, "txtContent");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        auto* ok = SplashPanelHelper::GetChildByName<toolkit::UIButton>(alert, "btnOK");
        ASSERT_NE(ok, nullptr);
        engine::Handle<engine::GameObject> handle(alert);
        ok->OnClick();  // as the event camera's click message does
        EXPECT_EQ(splash->alertPanel(), nullptr) << "forgotten at the click";
        Frame();
        EXPECT_FALSE(handle) << "and destroyed";
    }

    engine::Transform* layer = nullptr;
    SplashPanel* splash = nullptr;
};

TEST_F(SplashAlertTest, TheConfigErrorAlertOpensWithItsTextAndClosesFromOk) {
    splash->_OnConfigError();
    ExpectAlertAndClickOk("config failed");
    splash->_OnConfigError();  // opens again after closing
    ExpectAlertAndClickOk("config failed");
}

TEST_F(SplashAlertTest, TheBundleErrorAlertOpensWithItsTextAndClosesFromOk) {
    splash->_OnBundleError();
    ExpectAlertAndClickOk("bundle failed");
}

TEST_F(SplashAlertTest, WithoutTheAlertAssetNothingOpens) {
    std::filesystem::remove(dir / "app/StreamingAssets/and/gui_alert_ok.bundle");
    splash->_OnBundleError();
    EXPECT_EQ(splash->alertPanel(), nullptr);
    EXPECT_EQ(Errors("GUI_ALERT_OK找不到文件"), 1u);
}

// The widget fills the settings' interface height when the screen is wider than the widget's
// shape, else its width; without settings or with an empty widget the scale stays.
TEST_F(SplashAlertTest, ScaleForScreenFitsTheWidgetToTheSettingsInterfaceSize) {
    engine::Screen::SetSize(2000, 1000);
    auto* settings = engine::GameObject::Create("GameConfig");
    settings->SetActive(false);
    GameConfig* config = settings->AddComponent<GameConfig>();
    config->uiSize = engine::Vector2(1334, 750);

    auto* widget = engine::GameObject::Create("Bg")->AddComponent<toolkit::UITexture>();
    widget->transform()->SetLocalScale({3, 3, 3});
    widget->SetWidth(100);
    widget->SetHeight(100);
    splash->_ScaleForScreen(*widget);
    EXPECT_EQ(widget->transform()->localScale(), engine::Vector3(3, 3, 3)) << "no settings";

    settings->SetActive(true);
    ASSERT_EQ(GameConfig::instance(), config);
    struct Case {
        int width, height;
        float scale;
    };
    const Case cases[] = {
        {400, 100, 7.5f},    // 2000 x 100 < 1000 x 400: 750 / 100
        {100, 400, 13.34f},  // wider widget shape than the screen: 1334 / 100
        {200, 100, 6.67f},   // the same shape as the screen: the width rule, 1334 / 200
        {0, 100, 6.67f},     // empty: unchanged from the case before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        widget->SetWidth(c.width);
        widget->SetHeight(c.height);
        splash->_ScaleForScreen(*widget);
        const engine::Vector3 scale = widget->transform()->localScale();
        EXPECT_NEAR(scale.x, c.scale, 1e-4);
        EXPECT_NEAR(scale.y, c.scale, 1e-4);
        EXPECT_NEAR(scale.z, c.scale, 1e-4);
    }
}

}  // namespace
