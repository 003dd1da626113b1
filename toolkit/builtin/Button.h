#pragma once
// The engine's built-in interface package's button: while it is interactable and enabled, an
// OnClick of its object (the event camera's, or Press) calls its click list in order. Found by
// its class name "Button".

#include "engine/MonoBehaviour.h"
#include "toolkit/DelegateList.h"

namespace toolkit::builtin {

class Button : public engine::MonoBehaviour {
public:
    bool interactable = true;
    DelegateList<> onClick;

    // The OnClick message handler; Press is the same click from code.
    void OnClick();
    void Press() { OnClick(); }

private:
    static const bool registered_;
};

}  // namespace toolkit::builtin
