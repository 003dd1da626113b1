#pragma once
// The engine's built-in interface package's image: a texture shown in a colour, optionally
// filled only in part (fillAmount from 0 to 1; set values are clamped). Data for scripts and
// scenes (it draws nothing in this toolkit); found by its class name "Image".

#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"

namespace engine {
class Texture;
}

namespace toolkit::builtin {

class Image : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Texture> texture;
    engine::Color color = engine::Color::white();
    bool raycastTarget = true;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    static const bool registered_;
    float fillAmount_ = 1;
};

}  // namespace toolkit::builtin
