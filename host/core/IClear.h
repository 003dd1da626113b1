#pragma once

namespace Core {

// A plain object that can be pooled: Clear resets it for reuse.
class IClear {
public:
    virtual ~IClear() = default;
    virtual void Clear() = 0;
};

}  // namespace Core
