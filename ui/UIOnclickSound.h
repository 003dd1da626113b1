#pragma once
// Plays the interface sound soundName when its object is clicked, through the host's sound
// player (IUISoundPlayer); nothing while there is none.

#include <string>

#include "engine/MonoBehaviour.h"

class UIOnclickSound : public engine::MonoBehaviour {
public:
    std::string soundName;

    // The click message handler.
    void OnClick();
};
