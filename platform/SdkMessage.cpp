/*
 * Cuts a native message in two: "paySuccess::a::b" gives the event "paySuccess" and the data
 * "a::b", and "loginFail" gives only an event.
 */
#include "platform/SdkMessage.h"

namespace Core::Platform {

SdkMessage SdkMessage::Parse(std::string_view message) {
    SdkMessage m;
    auto first = message.find("::");
    m.event = std::string(message.substr(0, first));
    if (first == std::string_view::npos)
        return m;
    m.data = std::string(message.substr(first + 2));
    return m;
}

}  // namespace Core::Platform
