#pragma once
// The base of the asynchronous content loads (bundle opens, bundle asset loads, resource
// loads). The work is done on the main thread at the frame start (step 2) at which the
// operation completes: by default the next frame's, never inside the starting call. Tests can
// make the operations started afterwards complete later, or never.

#include "engine/AsyncOperation.h"

namespace engine {

class AssetLoadOperation : public AsyncOperation {
public:
    // Frame starts until operations started from now on complete: 1 (the default) is the next
    // frame's; -1 is never. Reset when a player starts.
    static void SetFramesToComplete(int frames);
    static int framesToComplete();

protected:
    AssetLoadOperation();
    // The load itself; runs once, on the main thread, just before done turns true.
    virtual void Complete() = 0;

private:
    void Poll() final;
    int framesLeft_;
    bool completed_ = false;
};

}  // namespace engine
