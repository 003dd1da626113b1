#pragma once
// The first scene's start-up component: when it starts it switches the asset cache's bundle
// source on unless the settings use local assets, and starts the update front end with the
// same switch; from then on it steps the front end once every frame for the life of the
// process. Nothing else steps the front end, so the scene puts this component on an object
// that survives scene loads.
//
// It also carries the handlers of an older start-up path (an alert with retry); nothing in
// the system calls them.

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
}
namespace toolkit {
class UITexture;
}

// The splash texts of one language, set in the scene.
struct SplashLocalize {
    std::string language;
    std::string loadingConfigError;
    std::string loadingBundleError;
    std::vector<std::string> tips;
};

class SplashPanel : public engine::MonoBehaviour {
public:
    static constexpr const char* BUNDLE_CONFIG_VERSION = "bundle_config_version";
    static constexpr float BUNDLE_PROGRESS_DELAY = 1.0f;

    float fadeInOutTime = 1;
    float waitTime = 2;
    std::string GUI_ALERT = "GUI_ALERT_OK";
    std::string SPLASH_LOCALIZE = "splash_localize";
    SplashLocalize _localize;

    const std::vector<std::string>& _tips() const { return _localize.tips; }
    const std::string& _loadingConfigError() const { return _localize.loadingConfigError; }
    const std::string& _loadingBundleError() const { return _localize.loadingBundleError; }

    // The older start-up path's handlers.
    void _OnConfigError();
    void _OnBundleComplete();
    void _OnBundleError();
    void _ScaleForScreen(toolkit::UITexture& widget);
    // Waits one frame, then starts the front end as the start does.
    engine::Routine _Fade();
    bool _IsAllLoaded() const { return true; }
    float _GetProcess() const { return 0; }
    engine::GameObject* alertPanel() const { return _alertPanel.get(); }

protected:
    void Start() override;
    void Update() override;

private:
    static void StartFrontEnd();
    void OpenAlert(const std::string& text, void (SplashPanel::*onOk)());
    void _OnClickBundleErrorBtnOK();
    void CloseAlert();

    engine::Handle<engine::GameObject> _alertPanel;
};
