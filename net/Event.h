#pragma once
// The base of the events a game connection queues for the main thread.

#include <string>

#include "host/core/IClear.h"

namespace Solvane::Events {

class Event : public Core::IClear {
public:
    ~Event() override = default;

    // Empties the type (the pool calls it when the event comes back).
    void Clear() override { type.clear(); }

    std::string type;  // the status name, or the data event's command in hexadecimal
};

}  // namespace Solvane::Events
