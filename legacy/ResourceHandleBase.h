#pragma once
// What a caller of an asynchronous operation of the alternative framework holds and polls.

namespace GameResource {

class ResourceHandleBase {
public:
    virtual ~ResourceHandleBase() = default;
    bool isDone = false;
    // 0 to 1; only the edit-mode paths set it (to 1).
    float progress = 0;
    // The caller gave the handle up.
    bool isInterrupt = false;
};

}  // namespace GameResource
