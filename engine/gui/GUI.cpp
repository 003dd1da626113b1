/*
 * Records the labels, buttons and text fields drawn in a frame and feeds them scripted input. The
 * drawing calls, the queues and the readers share one static state: the Queue calls add clicks and
 * typing, a matching Button or TextField consumes one entry, and Record stores the outcome. Queued
 * input does not expire, so it waits across frames until a control matches it or Clear drops it.
 */
#include "engine/gui/GUI.h"

#include <optional>

#include "engine/Time.h"

namespace engine {

namespace {

struct Click {
    std::optional<Vector2> point;
    std::string text;
};

struct Typing {
    Vector2 point;
    std::string text;
};

struct GuiState {
    std::vector<GuiCall> calls;
    int frame = -1;
    std::vector<Click> clicks;
    std::vector<Typing> typing;
};

GuiState& State() {
    static GuiState state;
    return state;
}

void Record(GuiCall call) {
    GuiState& s = State();
    // The frame is compared only when something is recorded, so a frame that draws nothing leaves
    // the older record in place; callsFrame tells which frame it belongs to.
    if (s.frame != Time::frameCount()) {
        s.calls.clear();
        s.frame = Time::frameCount();
    }
    s.calls.push_back(std::move(call));
}

}  // namespace

void GUI::Label(const Rect& rect, std::string_view text) {
    Record({GuiKind::Label, rect, std::string(text), false});
}

bool GUI::Button(const Rect& rect, std::string_view text) {
    auto& clicks = State().clicks;
    bool pressed = false;
    for (auto it = clicks.begin(); it != clicks.end(); ++it) {
        // A click queued with a point ignores the text, and one queued by text ignores the
        // rectangle.
        const bool hit = it->point ? rect.Contains(*it->point) : it->text == text;
        if (hit) {
            // Erasing invalidates the iterator, so the loop must end here. One call therefore uses
            // up one click, and two clicks queued for the same button need two calls.
            clicks.erase(it);
            pressed = true;
            break;
        }
    }
    Record({GuiKind::Button, rect, std::string(text), pressed});
    return pressed;
}

std::string GUI::TextField(const Rect& rect, std::string_view text) {
    auto& typing = State().typing;
    std::string result(text);
    for (auto it = typing.begin(); it != typing.end(); ++it) {
        if (rect.Contains(it->point)) {
            result = std::move(it->text);
            typing.erase(it);
            break;
        }
    }
    Record({GuiKind::TextField, rect, result, false});
    return result;
}

const std::vector<GuiCall>& GUI::calls() {
    return State().calls;
}

int GUI::callsFrame() {
    return State().frame;
}

void GUI::QueueClick(Vector2 point) {
    State().clicks.push_back({point, {}});
}

void GUI::QueueClick(std::string_view buttonText) {
    State().clicks.push_back({std::nullopt, std::string(buttonText)});
}

void GUI::QueueTyping(Vector2 point, std::string text) {
    State().typing.push_back({point, std::move(text)});
}

void GUI::Clear() {
    GuiState& s = State();
    s.calls.clear();
    s.frame = -1;
    s.clicks.clear();
    s.typing.clear();
}

}  // namespace engine
