#pragma once
// The data event of the game connections: one received packet on its way to the main
// thread. Data events come from and go back to Core::ObjectPool. Also holds the
// MessagePack-to-host-value conversion.

#include <cstdint>
#include <optional>
#include <string>

#include <msgpack.hpp>

#include "net/Bytes.h"
#include "net/Event.h"
#include "net/NetValue.h"

namespace Solvane::Events {

class NetDataEvent : public Event {
public:
    // Fills the event and answers it; the type becomes TypeOf(cmd).
    NetDataEvent& Init(std::int32_t cmd, std::int32_t stamp,
                       std::optional<Solvane::Net::Bytes> body);

    // Empties the type and the body.
    void Clear() override;

    // The event type of a command: at least four upper-case hexadecimal digits; a negative
    // command gives its eight-digit two's-complement form (266 gives "010A").
    static std::string TypeOf(std::int32_t cmd);

    // A plain host value, recursively: an array becomes an array of converted items in
    // order; a map becomes a dictionary from each key's text form to its converted value in
    // the map's order (a repeated key keeps its first place and takes the last value); any
    // other value becomes its scalar (ext values become their data bytes).
    // Key text: text and bytes as they are, integers in decimal, floats in their shortest
    // exact form, "true"/"false", "" for nil, other keys in msgpack's printed form.
    static Solvane::Net::NetValue Convert(const msgpack::object& value);

    std::int32_t _cmd = 0;
    std::int32_t _stamp = 0;
    std::optional<Solvane::Net::Bytes> body_str;  // absent when the packet had no body
};

}  // namespace Solvane::Events
