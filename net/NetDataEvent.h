#pragma once
// The data event of the game connections. This file holds its MessagePack-to-host-value
// conversion; the event's fields and pooling belong with the connection.

#include <msgpack.hpp>

#include "net/NetValue.h"

namespace Solvane::Events {

class NetDataEvent {
public:
    // A plain host value, recursively: an array becomes an array of converted items in
    // order; a map becomes a dictionary from each key's text form to its converted value in
    // the map's order (a repeated key keeps its first place and takes the last value); any
    // other value becomes its scalar (ext values become their data bytes).
    // Key text: text and bytes as they are, integers in decimal, floats in their shortest
    // exact form, "true"/"false", "" for nil, other keys in msgpack's printed form.
    static Solvane::Net::NetValue Convert(const msgpack::object& value);
};

}  // namespace Solvane::Events
