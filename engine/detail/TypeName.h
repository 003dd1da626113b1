#pragma once
// Internal: readable names of C++ types for log lines and unregistered component classes.

#include <string>
#include <typeinfo>

namespace engine::detail {

// The unqualified name ("GameConfig" for Core::GameConfig).
std::string ReadableTypeName(const std::type_info& type);
// The full demangled name ("Core::GameConfig").
std::string DemangledTypeName(const std::type_info& type);

}  // namespace engine::detail
