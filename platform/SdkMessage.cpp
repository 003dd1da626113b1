#include "platform/SdkMessage.h"

namespace Core::Platform {

SdkMessage SdkMessage::Parse(std::string_view message) {
    SdkMessage m;
    auto first = message.find("::");
    m.event = std::string(message.substr(0, first));
    if (first == std::string_view::npos)
        return m;
    std::string_view rest = message.substr(first + 2);
    m.data = std::string(rest.substr(0, rest.find("::")));
    return m;
}

}  // namespace Core::Platform
