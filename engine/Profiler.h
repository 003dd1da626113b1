#pragma once
// Memory figures for developer overlays. The used heap is the C allocator's own count
// (mallinfo2: bytes handed out from its arenas plus its separately mapped blocks), so it
// covers every allocation of the process that goes through malloc, new included; under a
// sanitizer's allocator it may read low or 0. Tests set a fixed figure instead.

#include <cstdint>
#include <optional>

namespace engine {

class Profiler {
public:
    // Bytes of heap in use: the set figure when there is one, else the allocator's.
    static std::int64_t usedHeapSize();
    static void SetUsedHeapSize(std::optional<std::int64_t> bytes);  // negative: none
    static void Reset();  // back to the allocator's figure
};

}  // namespace engine
