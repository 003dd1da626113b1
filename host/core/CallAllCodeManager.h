#pragma once
// An empty class the product carries: an index and a method that does nothing.

#include <cstdint>

namespace Plexcode {

class CallAllCodeManager {
public:
    std::int32_t index = 0;
    void CallAllGarbageCode() {}
};

}  // namespace Plexcode
