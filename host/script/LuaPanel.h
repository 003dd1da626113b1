#pragma once
// Forwards an interface panel's life events to the functions registered under "Start",
// "OnEnable", "OnDisable", "OnDestroy" (also at quit, before the functions are disposed)
// and "OnRecycle" (when the panel is recycled), each called with no argument. A function
// registered after its moment has passed is not called for it.

#include "host/script/LuaBehaviour.h"

namespace Core::Common {

class LuaPanel : public LuaBehaviour {
public:
    // Whether the interface utilities may pool the panel's object when it is recycled.
    bool canPool = false;

    void OnRecycle();

protected:
    void DestroyHandling() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Core::Common
