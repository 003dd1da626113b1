/*
 * Opens the loading panel and forwards the front end's calls to its component, looking the handle
 * up afresh on each call. A failed Open and a Close both finish through Release, which keeps
 * destroying the object and unloading its asset together.
 */
#include "ui/LoadPanelView.h"

#include "assets/AssetMgr.h"
#include "engine/Log.h"
#include "ui/SplashPanelHelper.h"

namespace {

void Release(engine::GameObject* object) {
    SplashPanelHelper::DestroyUI(object);
    Core::AssetMgr::instance().UnLoadAsset(LoadPanelView::kPanelPath, true, 1);
}

}  // namespace

std::unique_ptr<Core::ILoadPanel> LoadPanelView::Open() {
    engine::GameObject* object = SplashPanelHelper::GetUI(kPanelPath);
    if (!object)
        return nullptr;  // GetUI logged the missing asset
    auto* panel = object->GetComponent<LoadingPanel>();
    // By now GetUI has created the object and taken the asset, so giving up here has to undo both,
    // unlike the plain return above.
    if (!panel) {
        engine::Log::Error(std::string(kPanelPath) + ": the panel object has no LoadingPanel");
        Release(object);
        return nullptr;
    }
    return std::make_unique<LoadPanelView>(object, panel);
}

LoadPanelView::LoadPanelView(engine::GameObject* panelObject, LoadingPanel* panel)
    : object_(panelObject), panel_(panel) {}

// A view dropped without Close still gives its object and reference back.
LoadPanelView::~LoadPanelView() {
    if (!closed_)
        Close();
}

void LoadPanelView::SetNormalLoader(bool normal) {
    if (auto* p = panel_.get())
        p->SetIsNormalLoader(normal);
}

void LoadPanelView::SetState(Core::VersionMgr::UpdateState state) {
    if (auto* p = panel_.get())
        p->SetState(state);
}

void LoadPanelView::SetLoading(const std::string& text) {
    if (auto* p = panel_.get())
        p->SetLoading(text);
}

void LoadPanelView::SetVersion(const std::string& current, const std::string& next) {
    if (auto* p = panel_.get())
        p->SetVersion(current, next);
}

void LoadPanelView::SetSliderValue(float value) {
    if (auto* p = panel_.get())
        p->SetSliderValue(value);
}

void LoadPanelView::Close() {
    if (closed_)
        return;
    // Set before the release, so a second Close, or the destructor after an explicit Close, stops
    // at the check above and the asset's reference is given back once.
    closed_ = true;
    Release(object_.get());
    object_.reset();
    panel_.reset();
}
