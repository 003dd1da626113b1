#pragma once
// Lua files compiled into the binary at build time (luabind/cmake/EmbedScripts.cmake):
// socket's Lua side, lpeg's "re", and the binding layer's own prelude.

#include <cstddef>

namespace luabind::detail {

struct EmbeddedScript {
    const char* module;     // the name require uses, e.g. "socket.url"
    const char* chunkName;  // "@socket/url.lua", so tracebacks name the file
    const unsigned char* bytes;
    std::size_t size;
};

extern const EmbeddedScript kEmbeddedScripts[];
extern const std::size_t kEmbeddedScriptCount;

}  // namespace luabind::detail
