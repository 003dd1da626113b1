#pragma once
// Internal: "at least N seconds have passed", shared by timed routine waits and delayed calls.

#include <algorithm>

namespace engine::detail {

// Tolerates the rounding of summed frame deltas and of waits given as floats (ten 0.1 s frames
// are 1 s; three are 0.3f s): one part in a million.
inline bool Elapsed(double now, double since, double seconds) {
    return now - since >= seconds - 1e-6 * std::max(1.0, seconds);
}

}  // namespace engine::detail
