#pragma once
// The loading panel as the terminal shows it: wraps the panel the interface code opens and
// echoes what the front end tells it (state, text, versions, progress) as one progress line,
// rewritten in place on a terminal and printed at each state and each quarter of progress
// otherwise. It also keeps what the start-up road went through for the run's summary.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "delivery/ILoadPanel.h"

class TerminalLoadPanel : public Core::ILoadPanel {
public:
    // What every panel of the run saw; read for the summary at exit.
    struct Record {
        int panelsOpened = 0;
        int panelsClosed = 0;
        std::vector<Core::VersionMgr::UpdateState> states;  // each change, in order
        std::string lastVersion;
        std::string lastNewVersion;
    };
    static Record& record();

    // Installs an opener that wraps each panel of `inner` (which may answer none: the line is
    // still printed, without a panel behind it).
    static void Install(Core::ILoadPanel::Opener inner, std::FILE* out);

    TerminalLoadPanel(std::unique_ptr<Core::ILoadPanel> inner, std::FILE* out);
    ~TerminalLoadPanel() override;

    void SetNormalLoader(bool normal) override;
    void SetState(Core::VersionMgr::UpdateState state) override;
    void SetLoading(const std::string& text) override;
    void SetVersion(const std::string& current, const std::string& next) override;
    void SetSliderValue(float value) override;
    void Close() override;

    static const char* StateName(Core::VersionMgr::UpdateState state);

private:
    void Print(bool force);
    void EndLine();

    std::unique_ptr<Core::ILoadPanel> inner_;
    std::FILE* out_;
    bool tty_;
    bool lineOpen_ = false;
    bool closed_ = false;
    bool statePending_ = false;
    Core::VersionMgr::UpdateState state_ = Core::VersionMgr::UpdateState::none;
    std::string text_;
    std::string lastLine_;
    float value_ = 0;
    int lastQuarter_ = -1;
};
