#pragma once
// The exception the binding layer throws for registration mistakes and failed conversions.
// Inside a host function called from a script it becomes a Lua error in the calling script.

#include <stdexcept>
#include <string>

namespace luabind {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace luabind
