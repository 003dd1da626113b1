#pragma once
// The loading panel as the start-up front end sees it (Core::ILoadPanel): the panel object
// "MAIN/UI_LoadPanel" opened through SplashPanelHelper::GetUI and its LoadingPanel. Closing
// destroys the object and gives the asset's reference back to the asset cache. A panel
// object destroyed by someone else turns every call into nothing.

#include <memory>
#include <string>
#include <string_view>

#include "delivery/ILoadPanel.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "ui/LoadingPanel.h"

class LoadPanelView final : public Core::ILoadPanel {
public:
    static constexpr std::string_view kPanelPath = "MAIN/UI_LoadPanel";

    // None, logged, when the asset is missing or its object has no LoadingPanel (the object is
    // then destroyed and its reference given back).
    static std::unique_ptr<Core::ILoadPanel> Open();
    // Makes Open the front end's opener.
    static void Install();

    LoadPanelView(engine::GameObject* panelObject, LoadingPanel* panel);
    ~LoadPanelView() override;

    void SetNormalLoader(bool normal) override;
    void SetState(Core::VersionMgr::UpdateState state) override;
    void SetLoading(const std::string& text) override;
    void SetVersion(const std::string& current, const std::string& next) override;
    void SetSliderValue(float value) override;
    void Close() override;

    LoadingPanel* panel() const { return panel_.get(); }
    engine::GameObject* panelObject() const { return object_.get(); }

private:
    engine::Handle<engine::GameObject> object_;
    engine::Handle<LoadingPanel> panel_;
    bool closed_ = false;
};
