#pragma once
// The alternative framework's enumerations: the background-loading priority that sets the
// frame budget, the priority handed to the engine's asynchronous loads, and how a returned
// instance is put away.

namespace GameResource {

// There is no 3.
enum class BackLoadingPriority : int { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

// Passed unchanged as the priority of the engine's asynchronous load operations.
enum class LoadingPriority : int { Low = 0, Normal = 1, High = 2 };

enum class DespawnType : int { Destroy = 0, Inactive = 1, Invisible = 2 };

}  // namespace GameResource
