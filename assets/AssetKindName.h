#pragma once
// The asked kind of a typed load: its name for log lines ("template", "text"; "Object" for
// any kind) and whether an asset is of it.

#include <string>
#include <typeinfo>

namespace engine {
class Asset;
}

namespace Core {

std::string KindNameOf(const std::type_info& kind);
// True for every asset when the kind is engine::Asset.
bool IsOfKind(const engine::Asset& asset, const std::type_info& kind);

}  // namespace Core
