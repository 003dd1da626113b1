#pragma once
// Internal: defines the engine's own asset kinds (called once, when the kind table is first
// used).

namespace engine::detail {

void DefineBuiltinAssetKinds();

}  // namespace engine::detail
