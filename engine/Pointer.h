#pragma once
// The pointer (mouse or first touch) as the engine reports it: its position in screen pixels
// with the origin at the bottom left (z is always 0), and the same point as the immediate-mode
// interface sees it, with the origin at the top left. Tests and input drivers set it; nothing
// moves it on its own. Main thread only.

#include "engine/Application.h"
#include "engine/Vector.h"

namespace engine {

class Pointer {
public:
    static Vector3 position() { return position_; }
    static void SetPosition(const Vector2& pixels) { position_ = Vector3(pixels.x, pixels.y, 0); }
    // (x, screen height - y): the immediate-mode interface counts rows from the top.
    static Vector2 guiPosition() {
        return {position_.x, static_cast<float>(Screen::height()) - position_.y};
    }
    static void Reset() { position_ = Vector3(); }

private:
    static inline Vector3 position_;
};

}  // namespace engine
