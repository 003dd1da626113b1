#pragma once
// The header in front of a counted array's elements: the element kind, then the element count.
// BufferedList's storage is such an array (header, then the elements).

#include <cstdint>

namespace Tarnwick::DataStructures {

struct ArrayHeader {
    std::uintptr_t type = 0;
    std::uintptr_t length = 0;
};

}  // namespace Tarnwick::DataStructures
