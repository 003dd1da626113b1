#pragma once
// A callback a fade holds: a host function, or a script function that the fade disposes when
// it is done with it (at the routine's end, or when its component is destroyed).

#include <functional>
#include <memory>

struct FadeAction {
    std::function<void()> call;
    std::function<void()> dispose;  // releases a held script function; may be empty

    explicit operator bool() const { return static_cast<bool>(call); }
    void operator()() const {
        if (call)
            call();
    }
    void Dispose() {
        if (dispose)
            dispose();
        call = nullptr;
        dispose = nullptr;
    }
};
