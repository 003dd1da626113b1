#pragma once
// A string message of the native SDK: an event name, "::" and the event's data. Split at the
// first "::": the event is what comes before it, the data everything after ("" when there is
// no separator), so data that holds "::" itself is kept whole.

#include <string>
#include <string_view>

namespace Core::Platform {

struct SdkMessage {
    std::string event;
    std::string data;

    static SdkMessage Parse(std::string_view message);
};

}  // namespace Core::Platform
