/*
 * Carries the exit panel from opening to teardown. Open obtains the object and marks its component
 * as holding an asset reference, Start hooks the buttons and sets the hint, and the handlers quit
 * or destroy the object. Cleanup sits in OnDestroy, so it does not depend on which path removed
 * the panel.
 */
#include "ui/ExitPanel.h"

#include <string>

#include "assets/AssetMgr.h"
#include "engine/Application.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "host/core/GameConfig.h"
#include "platform/SDKHelper.h"
#include "toolkit/UIEventListener.h"
#include "toolkit/text/UILabel.h"
#include "ui/SplashPanelHelper.h"

ENGINE_COMPONENT(ExitPanel, "ExitPanel")
    .Field("btnOk", &ExitPanel::btnOk)
    .Field("btnCancle", &ExitPanel::btnCancle);

bool ExitPanel::Open() {
    engine::GameObject* object = SplashPanelHelper::GetUI(kPanelPath);
    if (!object)
        return false;  // GetUI logged the missing asset
    auto* panel = object->GetComponent<ExitPanel>();
    if (!panel) {
        engine::Log::Error(std::string(kPanelPath) + ": the panel object has no ExitPanel");
        SplashPanelHelper::DestroyUI(object);
        // No ExitPanel exists here whose OnDestroy could give the asset back, so this path unloads
        // it directly, after destroying the object.
        Core::AssetMgr::instance().UnLoadAsset(kPanelPath, true, 1);
        return false;
    }
    // Set only once the component is found; a panel that did not come through Open keeps false and
    // unloads nothing.
    panel->holdsAsset_ = true;
    return true;
}

void ExitPanel::Start() {
    engine::Handle<ExitPanel> self(this);
    if (toolkit::UIButton* ok = btnOk.get()) {
        okId_ = toolkit::UIEventListener::Get(ok->gameObject())
                    ->onClick.Add([self](engine::GameObject* go) {
                        if (ExitPanel* panel = self.get())
                            panel->OnOk(go);
                    });
        // The flag, not the id, records that a handler was added, because 0 is merely the id's
        // initial value.
        okAdded_ = true;
    }
    if (toolkit::UIButton* cancel = btnCancle.get()) {
        cancelId_ = toolkit::UIEventListener::Get(cancel->gameObject())
                        ->onClick.Add([self](engine::GameObject* go) {
                            if (ExitPanel* panel = self.get())
                                panel->OnCancel(go);
                        });
        cancelAdded_ = true;
    }
    if (SDKHelper::liveness)
        return;  // the panel's own text stays
    engine::Transform* hint = transform()->Find(kHintLabelPath);
    toolkit::UILabel* label = hint ? hint->GetComponent<toolkit::UILabel>() : nullptr;
    GameConfig* config = GameConfig::instance();
    // If the label or the configuration is missing, the panel keeps its own text.
    if (label && config)
        label->SetText(config->GetLanguageById(LanguageId::ExitGameHint));
}

void ExitPanel::OnOk(engine::GameObject*) {
    engine::Application::Quit();
}

void ExitPanel::OnCancel(engine::GameObject*) {
    engine::Object::Destroy(gameObject());
}

void ExitPanel::OnDestroy() {
    auto removeFrom = [](const engine::Handle<toolkit::UIButton>& button, bool added,
                         toolkit::DelegateList<engine::GameObject*>::Id id) {
        toolkit::UIButton* b = button.get();
        // Nothing to remove when Start never hooked this button or the button is already gone.
        if (!added || !b)
            return;
        if (auto* listener = b->gameObject()->GetComponent<toolkit::UIEventListener>())
            listener->onClick.Remove(id);
    };
    removeFrom(btnOk, okAdded_, okId_);
    removeFrom(btnCancle, cancelAdded_, cancelId_);
    okAdded_ = cancelAdded_ = false;
    btnOk.reset();
    btnCancle.reset();
    SDKHelper::showExitPanel = false;
    if (holdsAsset_)
        Core::AssetMgr::instance().UnLoadAsset(kPanelPath, true, 1);
    // Cleared together with the added flags, so a repeated call would neither unload nor unhook
    // twice.
    holdsAsset_ = false;
}
