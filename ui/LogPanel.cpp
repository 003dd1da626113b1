/*
 * Opens one error-log panel at a time, fills its list from the host's error log and adds later
 * entries through a callback. Awake registers the log callback and the button click, and OnDestroy
 * removes both. The static _logPanel is what Open checks and what closing clears.
 */
#include "ui/LogPanel.h"

#include "assets/AssetMgr.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "host/core/IOStream.h"
#include "ui/SplashPanelHelper.h"

ENGINE_COMPONENT(LogPanel, "LogPanel")
    .Field("btn", &LogPanel::btn)
    .Field("textList", &LogPanel::textList)
    .Field("dbPath", &LogPanel::dbPath);

bool LogPanel::Open() {
    if (_logPanel)
        return true;
    engine::GameObject* object = SplashPanelHelper::GetUI(kPanelPath);
    if (!object)
        return false;  // GetUI logged the missing asset
    auto* panel = object->GetComponent<LogPanel>();
    if (!panel) {
        engine::Log::Error(std::string(kPanelPath) + ": the panel object has no LogPanel");
        SplashPanelHelper::DestroyUI(object);
        Core::AssetMgr::instance().UnLoadAsset(kPanelPath, true, 1);
        return false;
    }
    // Set only here, where GetUI took the asset, so OnDestroy knows it has a reference to give
    // back; a panel created another way leaves the asset alone.
    panel->holdsAsset_ = true;
    _logPanel = panel;
    return true;
}

void LogPanel::Awake() {
    const std::string log = Engine::GetLogError();
    if (toolkit::UITextList* list = textList.get())
        list->Add(log);
    // The callbacks capture a handle instead of this, so an entry or click that arrives after the
    // panel is gone finds null and does nothing.
    engine::Handle<LogPanel> self(this);
    subscription_ = Engine::AddLogCallBack([self](const std::string& entry) {
        LogPanel* panel = self.get();
        toolkit::UITextList* list = panel ? panel->textList.get() : nullptr;
        if (list)
            list->Add(entry);
    });
    subscribed_ = true;
    if (toolkit::UIButton* close = btn.get()) {
        closeId_ = close->onClick.Add([self] {
            if (LogPanel* panel = self.get())
                panel->_OnBtnClick();
        });
        closeAdded_ = true;
    }
    // Writes the text fetched at the top of Awake; entries that arrive later reach the list but
    // not the file.
    SaveLog(log);
}

// Created or cut to nothing first, so a shorter log leaves no tail of the longer one.
void LogPanel::SaveLog(const std::string& log) {
    auto stream = IOStream::OpenStream(dbPath, IOStream::FileMode::Create);
    if (!stream)
        return;  // OpenStream reported it; the panel still shows the log
    stream->WriteString(log, true);
    stream->Flush();
    stream->Close();
}

void LogPanel::_OnBtnClick() {
    // Forgotten before the destroy request, so Open can make a new panel without depending on when
    // OnDestroy runs.
    if (_logPanel.get() == this)
        _logPanel.reset();
    engine::Object::Destroy(gameObject());
}

void LogPanel::ClearLog() {
    if (toolkit::UITextList* list = textList.get())
        list->Clear();
    Engine::ClearLogError();
}

void LogPanel::OnDestroy() {
    if (subscribed_)
        Engine::RemoveLogCallBack(subscription_);
    subscribed_ = false;
    if (toolkit::UIButton* close = btn.get(); close && closeAdded_)
        close->onClick.Remove(closeId_);
    closeAdded_ = false;
    btn.reset();
    textList.reset();
    // Compared first because the slot may by now hold a newer panel, which must stay remembered.
    if (_logPanel.get() == this)
        _logPanel.reset();
    if (holdsAsset_)
        Core::AssetMgr::instance().UnLoadAsset(kPanelPath, true, 1);
    holdsAsset_ = false;
}
