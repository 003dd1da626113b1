/*
 * Reports the centred object's name to script handlers through one shared routine, which does
 * nothing when the handler is empty or no object is centred. Start puts a lambda in the toolkit's
 * finished slot, and OnDestroy clears that slot and both handlers.
 */
#include "ui/MyUICenterOnChild.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"

const bool MyUICenterOnChild::registered_ =
    (engine::DefineComponent<MyUICenterOnChild>("MyUICenterOnChild")
         .Base<toolkit::UICenterOnChild>(),
     true);

namespace {

void Report(const MyUICenterOnChild::OnFinishedCallback& handler, engine::GameObject* centred) {
    if (handler.Empty() || !centred)
        return;
    const MyUICenterOnChild::OnFinishedCallback call = handler;  // it may replace itself
    call(centred->name());
}

}  // namespace

MyUICenterOnChild::~MyUICenterOnChild() = default;

void MyUICenterOnChild::Start() {
    Recenter();
    // The callback keeps a handle instead of a bare this, so a call that arrives after the
    // component is gone does nothing.
    engine::Handle<MyUICenterOnChild> self(this);
    onFinished = [self] {
        if (MyUICenterOnChild* me = self.get())
            me->OnFinishedHandler();
    };
}

void MyUICenterOnChild::OnFinishedHandler() {
    Report(onFinishedHandler, centeredObject());
}

void MyUICenterOnChild::OnPressedHandler() {
    Report(onPressedHandler, centeredObject());
}

void MyUICenterOnChild::OnDestroy() {
    onFinishedHandler = {};
    onPressedHandler = {};
    onFinished = nullptr;
}
