#pragma once
// Module name constants. Nothing in the host uses them yet.

#include <string_view>

namespace Core {

class ModuleName {
public:
    static constexpr std::string_view MAIN = "main";
    static constexpr std::string_view LOGIN = "login";
};

}  // namespace Core
