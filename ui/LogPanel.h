#pragma once
// The component of the on-screen error log "MAIN/UI_LogPanel", which the host component opens
// (Engine::ShowLogPanel, five taps on the start-up dialogs' title). It shows the host's error
// log and every entry after it, and saves the log as it was on opening to dbPath under the
// persistent data path, rewritten from its start each time (one length-prefixed string).
// At most one panel is open; closing it lets the next request open a new one.

#include <string>
#include <string_view>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "host/core/Engine.h"
#include "toolkit/controls/UIButton.h"
#include "toolkit/controls/UITextList.h"

class LogPanel : public engine::MonoBehaviour {
public:
    static constexpr std::string_view kPanelPath = "MAIN/UI_LogPanel";

    // Set on the panel object.
    engine::Handle<toolkit::UIButton> btn;         // close
    engine::Handle<toolkit::UITextList> textList;  // the visible log
    std::string dbPath = "/log.txt";

    // The host's opener: an instance of the panel under the interface camera, remembered as
    // the open panel; whether one is open afterwards.
    static bool Open();
    // The remembered open panel (the host's _logPanel), or none.
    static LogPanel* openPanel() { return _logPanel.get(); }

    // Close: the panel goes and the host forgets it.
    void _OnBtnClick();
    // Empties the list and the host's error log.
    void ClearLog();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool holdsAsset_ = false;  // opened by Open: gives the asset's reference back when it goes
    void SaveLog(const std::string& log);

    static inline engine::Handle<LogPanel> _logPanel;
    Engine::SubscriptionId subscription_ = 0;
    bool subscribed_ = false;
    int closeId_ = 0;
    bool closeAdded_ = false;
};
