/*
 * Forwards loading-panel calls to the wrapped panel, if there is one, and echoes them as text.
 * SetState and SetSliderValue print nothing themselves: a new state or value shows up with the
 * next SetLoading or Close. All panels write to one shared record, which outlives them.
 */
#include "app/TerminalLoadPanel.h"

#include <unistd.h>

#include <cmath>

using State = Core::VersionMgr::UpdateState;

TerminalLoadPanel::Record& TerminalLoadPanel::record() {
    static Record r;
    return r;
}

void TerminalLoadPanel::Install(Core::ILoadPanel::Opener inner, std::FILE* out) {
    Core::ILoadPanel::SetOpener([inner = std::move(inner), out]() -> std::unique_ptr<ILoadPanel> {
        return std::make_unique<TerminalLoadPanel>(inner ? inner() : nullptr, out);
    });
}

TerminalLoadPanel::TerminalLoadPanel(std::unique_ptr<Core::ILoadPanel> inner, std::FILE* out)
    : inner_(std::move(inner)), out_(out), tty_(isatty(fileno(out)) == 1) {
    ++record().panelsOpened;
}

TerminalLoadPanel::~TerminalLoadPanel() {
    EndLine();
}

const char* TerminalLoadPanel::StateName(State state) {
    switch (state) {
        case State::none:
            return "none";
        case State::check:
            return "check";
        case State::load:
            return "load";
        case State::code:
            return "unpack";
        case State::done:
            return "done";
        case State::error:
            return "error";
        case State::preload:
            return "preload";
        case State::wait:
            return "wait";
        case State::deCodeApp:
            return "extract";
        case State::loadAppSplit:
            return "split-load";
        case State::deCodeAppSplit:
            return "split-unpack";
        case State::checkServerDeliver:
            return "deliver-check";
    }
    return "?";
}

void TerminalLoadPanel::SetNormalLoader(bool normal) {
    if (inner_)
        inner_->SetNormalLoader(normal);
}

void TerminalLoadPanel::SetState(State state) {
    if (inner_)
        inner_->SetState(state);
    // A repeated state is not recorded again, but it still resets the progress to 0 and forces the
    // next print.
    if (state != state_)
        record().states.push_back(state);
    state_ = state;
    value_ = 0;
    statePending_ = true;  // printed with the state's text, which comes next
}

void TerminalLoadPanel::SetLoading(const std::string& text) {
    if (inner_)
        inner_->SetLoading(text);
    text_ = text;
    Print(statePending_);
    statePending_ = false;
}

void TerminalLoadPanel::SetVersion(const std::string& current, const std::string& next) {
    if (inner_)
        inner_->SetVersion(current, next);
    record().lastVersion = current;
    record().lastNewVersion = next;
}

void TerminalLoadPanel::SetSliderValue(float value) {
    if (inner_)
        inner_->SetSliderValue(value);
    value_ = value;
}

void TerminalLoadPanel::Close() {
    // A second Close must neither count the panel twice nor close the inner panel again.
    if (closed_)
        return;
    closed_ = true;
    Print(true);
    EndLine();
    ++record().panelsClosed;
    if (inner_)
        inner_->Close();
}

void TerminalLoadPanel::Print(bool force) {
    // Negative progress counts as 0. A value of 0.496 rounds to 50 percent, which is quarter 2.
    const int percent = static_cast<int>(std::lround(std::fmax(0.0f, value_) * 100));
    const int quarter = percent / 25;
    // Without a terminal, 25 to 49 percent all fall in quarter 1, so only the first of them prints
    // unless the state changed.
    if (!tty_ && !force && quarter == lastQuarter_)
        return;
    lastQuarter_ = quarter;
    char line[512];
    std::snprintf(line, sizeof line, "[loading] %-13s %3d%%  %s", StateName(state_), percent,
                  text_.c_str());
    // Even a forced print is dropped when the text equals the last line; longer texts are compared
    // as cut to the buffer.
    if (line == lastLine_)
        return;
    lastLine_ = line;
    // Returns to the line's start and erases it, so a shorter text leaves no remains of a longer
    // one.
    if (tty_)
        std::fprintf(out_, "\r\033[K%s", line);
    else
        std::fprintf(out_, "%s\n", line);
    lineOpen_ = tty_;
    std::fflush(out_);
}

void TerminalLoadPanel::EndLine() {
    if (lineOpen_) {
        std::fputc('\n', out_);
        std::fflush(out_);
        lineOpen_ = false;
    }
}
