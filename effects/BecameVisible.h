#pragma once
// Tells a script when its renderer becomes visible to some camera (OnVisible(true)) and when it
// becomes invisible to all (OnVisible(false)). The component holds the script function: it
// disposes the one it replaces and its own when destroyed.

#include "engine/MonoBehaviour.h"
#include "luabind/Ref.h"

class BecameVisible : public engine::MonoBehaviour {
public:
    const luabind::Function& OnVisible() const { return onVisible_; }
    // None clears it.
    void SetOnVisible(luabind::Function handler);

protected:
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnDestroy() override;

private:
    luabind::Function onVisible_;
};
