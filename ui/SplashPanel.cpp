/*
 * Start derives one switch from the settings and hands it to the asset cache and the update front
 * end, which Update then steps. The alert handlers share OpenAlert, which fills a named alert and
 * ties its button to a member function, and CloseAlert, which destroys the alert through the
 * stored handle. A separate helper scales a texture to cover the interface area.
 */
#include "ui/SplashPanel.h"

#include "assets/AssetMgr.h"
#include "delivery/AssetsBehaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "host/core/GameConfig.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UITexture.h"
#include "toolkit/controls/UIButton.h"
#include "toolkit/text/UILabel.h"
#include "ui/AspectUtility.h"
#include "ui/SplashPanelHelper.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    engine::DefineRecord<SplashLocalize>("SplashLocalize")
        .Field("language", &SplashLocalize::language)
        .Field("loadingConfigError", &SplashLocalize::loadingConfigError)
        .Field("loadingBundleError", &SplashLocalize::loadingBundleError)
        .Field("tips", &SplashLocalize::tips);
    engine::DefineComponent<SplashPanel>("SplashPanel")
        .Field("fadeInOutTime", &SplashPanel::fadeInOutTime)
        .Field("waitTime", &SplashPanel::waitTime)
        .Field("GUI_ALERT", &SplashPanel::GUI_ALERT)
        .Field("SPLASH_LOCALIZE", &SplashPanel::SPLASH_LOCALIZE)
        .Field("_localize", &SplashPanel::_localize);
    return true;
}();

constexpr int kAlertDepth = 10;

}  // namespace

void SplashPanel::Start() {
    StartFrontEnd();
}

void SplashPanel::Update() {
    AssetsBehaviour::instance().Step();
}

void SplashPanel::StartFrontEnd() {
    const GameConfig* config = GameConfig::instance();
    // Without a settings object, updating counts as on; only settings that ask for local assets
    // turn it off.
    const bool useUpdate = !(config && config->useLocalAssets);
    // Set before Init, so that anything Init sets off already finds the switch in place.
    Core::AssetMgr::useUpdate = useUpdate;
    AssetsBehaviour::instance().Init(useUpdate);
}

engine::Routine SplashPanel::_Fade() {
    co_await engine::NextFrame{};
    StartFrontEnd();
}

void SplashPanel::_OnConfigError() {
    OpenAlert(_loadingConfigError(), &SplashPanel::CloseAlert);
}

void SplashPanel::_OnBundleComplete() {
    engine::Log::Info("Bundle Load Complete!");
}

void SplashPanel::_OnBundleError() {
    OpenAlert(_loadingBundleError(), &SplashPanel::_OnClickBundleErrorBtnOK);
}

void SplashPanel::_OnClickBundleErrorBtnOK() {
    CloseAlert();
}

void SplashPanel::OpenAlert(const std::string& text, void (SplashPanel::*onOk)()) {
    engine::GameObject* alert = SplashPanelHelper::GetUI(GUI_ALERT);
    // If no alert is obtained, the stored handle stays as it was and onOk is never called.
    if (!alert)
        return;
    _alertPanel = engine::Handle<engine::GameObject>(alert);
    if (auto* panel = alert->GetComponent<toolkit::UIPanel>())
        panel->SetDepth(kAlertDepth);
    // The text and the button are looked up independently, so an alert lacking one of these
    // children still gets the other.
    if (auto* label = SplashPanelHelper::GetChildByName<toolkit::UILabel>(alert, "txtContent"))
        label->SetText(text);
    if (auto* button = SplashPanelHelper::GetChildByName<toolkit::UIButton>(alert, "btnOK")) {
        // The alert is a separate object and may outlast this component; through the handle, a
        // late click then does nothing.
        engine::Handle<SplashPanel> self(this);
        button->onClick.Add([self, onOk] {
            if (SplashPanel* panel = self.get())
                (panel->*onOk)();
        });
    }
}

// Destroying the alert drops its button and the click handler with it.
void SplashPanel::CloseAlert() {
    SplashPanelHelper::DestroyUI(_alertPanel.get());
    _alertPanel = {};
}

void SplashPanel::_ScaleForScreen(toolkit::UITexture& widget) {
    const GameConfig* config = GameConfig::instance();
    // Both texture sizes serve as divisors below, so zero or negative ones leave the scale alone.
    if (!config || widget.width() <= 0 || widget.height() <= 0)
        return;
    const double w = AspectUtility::screenWidth();
    const double h = AspectUtility::screenHeight();
    // Compares the two aspect ratios by cross-multiplying, then picks the axis that makes the
    // texture cover the area. A 200 by 100 texture on a 1000 by 1000 screen gives 100000 < 200000,
    // so height decides: with a uiSize of 1280 by 720 the scale is 7.2, and the texture measures
    // 1440 by 720, overflowing at the sides instead of leaving bars.
    const float scale = w * widget.height() < h * widget.width()
                            ? config->uiSize.y / static_cast<float>(widget.height())
                            : config->uiSize.x / static_cast<float>(widget.width());
    widget.transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
}
