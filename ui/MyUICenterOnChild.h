#pragma once
// The toolkit's centre-on-child that tells a script handler the name of the child it centred:
// when it starts it re-centres at once and then takes the spring-finished callback slot for
// itself, so every later centring whose spring finishes with a centred object calls
// onFinishedHandler with that object's name. onPressedHandler is kept for scripts, and its
// handler routine exists, but nothing calls it. Script-visible; main thread. The handlers'
// script functions are the component's own and are dropped when it is destroyed.

#include <string>

#include "luabind/Delegate.h"
#include "toolkit/scroll/UICenterOnChild.h"

class MyUICenterOnChild : public toolkit::UICenterOnChild {
public:
    struct OnFinishedTag;
    using OnFinishedCallback = luabind::Delegate<void(std::string), OnFinishedTag>;

    ~MyUICenterOnChild() override;

    OnFinishedCallback onFinishedHandler;
    OnFinishedCallback onPressedHandler;

    // The spring-finished handler: the centred object's name to onFinishedHandler.
    void OnFinishedHandler();
    // The same with onPressedHandler.
    void OnPressedHandler();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static const bool registered_;
};
