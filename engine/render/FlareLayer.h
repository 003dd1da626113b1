#pragma once
// A lens-flare layer on a camera's object. Nothing is drawn; a pass records whether its camera
// has an enabled one.

#include "engine/Component.h"

namespace engine {

class FlareLayer : public Behaviour {
private:
    static const bool registered_;
};

}  // namespace engine
