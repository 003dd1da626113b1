#pragma once
// Category names the scripts use; no host operation reads them.

#include <string_view>

namespace Core::Config {

struct ResConfig {
    static constexpr std::string_view DLL = "DLL";
    static constexpr std::string_view GUI = "GUI";
    static constexpr std::string_view CONFIG = "CONFIG";
    static constexpr std::string_view LUA = "Lua";
    static constexpr std::string_view HERO = "HERO";
};

}  // namespace Core::Config
