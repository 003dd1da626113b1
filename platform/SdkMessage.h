#pragma once
// A string message of the native SDK: an event name, "::" and the event's data. Split on every
// "::": the event is the first piece, the data the second ("" when there is none); further
// pieces are dropped.

#include <string>
#include <string_view>

namespace Core::Platform {

struct SdkMessage {
    std::string event;
    std::string data;

    static SdkMessage Parse(std::string_view message);
};

}  // namespace Core::Platform
