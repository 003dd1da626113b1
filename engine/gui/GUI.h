#pragma once
// The immediate-mode interface for developer overlays, called from components' OnGUI:
// labels, buttons and text fields, recorded per frame (the first call of a new frame drops
// the previous frame's record). Pixels have their origin at the top left, y down. Tests
// script the input: a queued click presses the button whose rectangle holds the point or
// whose text matches, in the next frame that draws it; queued typing replaces the text of
// the field whose rectangle holds the point. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Rect.h"
#include "engine/Vector.h"

namespace engine {

enum class GuiKind { Label, Button, TextField };

struct GuiCall {
    GuiKind kind = GuiKind::Label;
    Rect rect;
    std::string text;
    bool pressed = false;  // buttons
};

class GUI {
public:
    static void Label(const Rect& rect, std::string_view text);
    static bool Button(const Rect& rect, std::string_view text);
    static std::string TextField(const Rect& rect, std::string_view text);

    static const std::vector<GuiCall>& calls();
    static int callsFrame();

    static void QueueClick(Vector2 point);
    static void QueueClick(std::string_view buttonText);
    static void QueueTyping(Vector2 point, std::string text);
    static void Clear();
};

}  // namespace engine
