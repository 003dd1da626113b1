#pragma once
// The process-wide list of ticks, pumped once per frame by the host component.

#include "host/core/Tick.h"

#include <cstddef>
#include <vector>

namespace Solvane::Utils {

class TickManager {
public:
    static TickManager& GetIns();

    // Appends the tick (none is ignored). Ticks register themselves when constructed.
    void Register(Tick* tick);
    // Only marks the tick invalid; the next pump removes every entry of it.
    void UnRegister(Tick* tick);

    // Walks the list from the last entry to the first, by index, starting from the count
    // at the start of the pump: an invalid (or destroyed) tick is removed at its index
    // without being called, a paused one is skipped, any other is updated with delta.
    // Ticks registered during the pump are first called in the next one. A pump asked
    // for from inside a pump does nothing.
    void Update(float delta);

    // Entries in the list, including those waiting for removal.
    std::size_t Count() const { return _timers.size(); }

private:
    friend class Tick;
    TickManager() = default;
    void Forget(Tick* tick);  // from ~Tick: its entries stop referring to it

    std::vector<Tick*> _timers;  // registration order; null = destroyed, removed by the pump
    bool pumping_ = false;
};

}  // namespace Solvane::Utils
