// The front end's dialogs: the one-button dialog "UI_LoadConfirmPanel" and the two-button
// dialog "UI_LoadConfirmPanel2" of type "MAIN", made through the asset facade under the scene
// root's 2D interface layer. Their parts are found at fixed child paths; clicks arrive through
// the toolkit's event listeners. At most one dialog of each kind is open.

#include <memory>

#include "assets/Resourcer.h"
#include "assets/Scene.h"
#include "delivery/AssetsBehaviour.h"
#include "host/core/Engine.h"
#include "host/core/Logger.h"
#include "toolkit/UIEventListener.h"
#include "toolkit/UIPanel.h"
#include "toolkit/text/UILabel.h"

namespace {

constexpr const char* kTitle = "trsContent/txt_title";
constexpr const char* kLabel = "trsContent/txt_label";
constexpr const char* kLabel2 = "trsContent/txt_label2";
constexpr const char* kOk = "trsContent/btn_ok";
constexpr const char* kCancel = "trsContent/btn_cancel";
constexpr const char* kOkLabel = "trsContent/btn_ok/Label";
constexpr const char* kCancelLabel = "trsContent/btn_cancel/Label";
constexpr int kTapsForLogPanel = 5;

engine::Handle<engine::GameObject> g_alertGo;
engine::Handle<engine::GameObject> g_confirmGo;

engine::GameObject* Child(engine::GameObject* dialog, const char* path) {
    engine::Transform* found = dialog->transform()->Find(path);
    if (!found) {
        Logger::LogError("AssetsBehaviour dialog {0}: no child {1}", dialog->name(), path);
        return nullptr;
    }
    return found->gameObject();
}

void SetLabel(engine::GameObject* dialog, const char* path, const std::string& text) {
    engine::GameObject* child = Child(dialog, path);
    if (!child)
        return;
    if (auto* label = child->GetComponent<toolkit::UILabel>())
        label->SetText(text);
    else
        Logger::LogError("AssetsBehaviour dialog {0}: {1} has no label", dialog->name(), path);
}

// A click on the child runs the handler with the dialog's object.
void OnClick(engine::GameObject* dialog, const char* path, std::function<void()> handler) {
    if (engine::GameObject* child = Child(dialog, path))
        toolkit::UIEventListener::Get(child)->onClick.Add(
            [handler = std::move(handler)](engine::GameObject*) { handler(); });
}

// The dialog, unless it is gone or already closing.
engine::GameObject* Live(const engine::Handle<engine::GameObject>& dialog) {
    engine::GameObject* go = dialog.get();
    return go && !go->IsPendingDestroy() ? go : nullptr;
}

// Destroys the dialog and runs the action; a second click before the dialog is gone (the
// destroy waits for the end of the frame) runs nothing.
std::function<void()> CloseThen(engine::Handle<engine::GameObject> dialog,
                                AssetsBehaviour::Action action) {
    return [dialog, action = std::move(action)] {
        engine::GameObject* go = Live(dialog);
        if (!go)
            return;
        engine::Object::Destroy(go);
        if (action)
            action();
    };
}

engine::GameObject* MakeDialog(const char* name, bool duringUpdate) {
    Core::Scene* scene = Core::Scene::instance();
    engine::Transform* layer = scene ? scene->uiLayer2D.get() : nullptr;
    engine::GameObject* dialog =
        Core::Utilities::Resourcer::Get(AssetsBehaviour::kDialogType, name, layer);
    if (!dialog) {
        Logger::LogError("AssetsBehaviour: no dialog {0}/{1}", AssetsBehaviour::kDialogType, name);
        return nullptr;
    }
    if (auto* panel = dialog->GetComponent<toolkit::UIPanel>())
        panel->SetDepth(duringUpdate ? AssetsBehaviour::alertDepth : AssetsBehaviour::alertDepth2);
    else
        Logger::LogError("AssetsBehaviour dialog {0}: no panel", name);
    return dialog;
}

void DestroyOpen(engine::Handle<engine::GameObject>& open) {
    if (engine::GameObject* go = open.get())
        engine::Object::Destroy(go);
    open.reset();
}

}  // namespace

void AssetsBehaviour::Alert(const std::string& title, const std::string& message, Action onOk,
                            bool duringUpdate) {
    DestroyOpen(g_alertGo);
    engine::GameObject* dialog = MakeDialog(kAlertName, duringUpdate);
    if (!dialog)
        return;
    g_alertGo = dialog;
    SetLabel(dialog, kTitle, title);
    SetLabel(dialog, kLabel, message);
    // Every fifth tap on the title opens the log panel, for players who must send it.
    auto taps = std::make_shared<int>(0);
    OnClick(dialog, kTitle, [taps] {
        if (++*taps < kTapsForLogPanel)
            return;
        *taps = 0;
        if (Engine* host = Engine::instance())
            host->ShowLogPanel();
    });
    OnClick(dialog, kOk, CloseThen(dialog, std::move(onOk)));
}

void AssetsBehaviour::Confirm(const std::string& title, const std::string& message,
                              const std::string& message2, Action onOk, Action onCancel,
                              bool duringUpdate, std::optional<std::string> okLabel,
                              std::optional<std::string> cancelLabel) {
    DestroyOpen(g_confirmGo);
    engine::GameObject* dialog = MakeDialog(kConfirmName, duringUpdate);
    if (!dialog)
        return;
    g_confirmGo = dialog;
    SetLabel(dialog, kTitle, title);
    SetLabel(dialog, kLabel, message);
    SetLabel(dialog, kLabel2, message2);
    if (okLabel)
        SetLabel(dialog, kOkLabel, *okLabel);
    if (cancelLabel)
        SetLabel(dialog, kCancelLabel, *cancelLabel);
    OnClick(dialog, kOk, CloseThen(dialog, std::move(onOk)));
    OnClick(dialog, kCancel, CloseThen(dialog, std::move(onCancel)));
}

void AssetsBehaviour::ClearWindow() {
    DestroyOpen(g_alertGo);
    DestroyOpen(g_confirmGo);
}

engine::GameObject* AssetsBehaviour::alertGo() {
    return Live(g_alertGo);
}

engine::GameObject* AssetsBehaviour::confirmGo() {
    return Live(g_confirmGo);
}
