#pragma once
// The application's constants for scripts (script class "AppConst"): the product code and
// the preference prefix Util builds on, and the development settings.

#include <cstdint>
#include <string>
#include <string_view>

class AppConst {
public:
    AppConst() = delete;

    static constexpr std::string_view AppName = "PRDC";
    static constexpr std::string_view AppPrefix = "PRDC_";
    // A local development web server.
    static inline std::string WebUrl = "http://127.0.0.1:6688/";
    static inline std::string UserId;
    static inline std::int32_t SocketPort = 0;
    static inline std::string SocketAddress;

    // The binding framework's source folder under the data path (used in the editor), and
    // its generated-bindings folder.
    static std::string LuaBasePath();
    static std::string LuaWrapPath();
};
