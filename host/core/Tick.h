#pragma once
// A per-frame callback object pumped by the tick manager.
//
// Ownership: whoever creates a tick owns it (a member, a local, a shared_ptr held by a
// script's userdata...). The manager's list only refers to ticks; it never owns them.
// A tick registers itself when constructed and its destructor takes every list entry
// that refers to it out of the pump, so a destroyed tick is never called, also when it
// is destroyed by another tick's update or by its own. Ticks can be neither copied nor
// moved, since each object is registered under its own address.
//
// Main thread only: construction, destruction, the flags and the pump.

namespace Solvane::Utils {

class TickManager;

class Tick {
public:
    Tick();
    virtual ~Tick();
    Tick(const Tick&) = delete;
    Tick& operator=(const Tick&) = delete;

    // Called once per pump while valid and not paused; the base does nothing.
    virtual void Update(float delta);

    // Appends this tick to the manager's list once more (no duplicate check: a tick
    // registered twice is called twice per pump).
    void Register();

    bool isValid = true;   // false: removed by the next pump without being called
    bool isPause = false;  // true: skipped by the pump, kept in the list

private:
    friend class TickManager;
    int listEntries_ = 0;  // entries of the manager's list that refer to this tick
};

}  // namespace Solvane::Utils
