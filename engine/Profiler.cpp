/*
 * Reports heap use from the allocator unless a fixed figure is held in one atomic, where -1 means
 * none.
 */
#include "engine/Profiler.h"

#include <malloc.h>

#include <atomic>

namespace engine {

namespace {

constexpr std::int64_t kNoFigure = -1;
std::atomic<std::int64_t> g_setFigure{kNoFigure};

}  // namespace

std::int64_t Profiler::usedHeapSize() {
    const std::int64_t set = g_setFigure.load();
    if (set != kNoFigure)
        return set;
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

void Profiler::SetUsedHeapSize(std::optional<std::int64_t> bytes) {
    // Zero is kept as a real figure; a negative one becomes the marker for none.
    g_setFigure.store(bytes && *bytes >= 0 ? *bytes : kNoFigure);
}

void Profiler::Reset() {
    g_setFigure.store(kNoFigure);
}

}  // namespace engine
