#pragma once
// The engine's built-in interface package's text: a text with a font, a font size, a colour
// and an alignment. It is data for scripts and scenes (it draws nothing in this toolkit);
// found by its class name "Text".

#include <string>

#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "toolkit/text/TextPrinter.h"
#include "toolkit/text/UIFont.h"

namespace toolkit::builtin {

class Text : public engine::MonoBehaviour {
public:
    std::string text;
    engine::Handle<UIFont> font;
    int fontSize = 14;
    engine::Color color = engine::Color::black();
    Alignment alignment = Alignment::Left;

private:
    static const bool registered_;
};

}  // namespace toolkit::builtin
