/*
 * Turns compiler type information into names for people, either demangled in full or cut down to
 * the part after the namespaces.
 */
#include "engine/detail/TypeName.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace engine::detail {

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates the buffer with malloc, so free has to release it; when demangling
    // fails, the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string ReadableTypeName(const std::type_info& type) {
    std::string full = DemangledTypeName(type);
    // Drop the namespaces outside any template brackets.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < full.size(); ++i) {
        char c = full[i];
        if (c == '<')
            ++depth;
        if (c == '>')
            --depth;
        // "Core::Box<Core::Item>" gives start = 6 and so "Box<Core::Item>"; the inner "::" is at
        // depth 1.
        if (depth == 0 && c == ':' && full[i + 1] == ':')
            start = i + 2;
    }
    return full.substr(start);
}

}  // namespace engine::detail
