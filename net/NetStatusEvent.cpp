/*
 * Copies the status name into the event's type, so the views given to Init need not outlive the
 * call.
 */
#include "net/NetStatusEvent.h"

namespace Solvane::Events {

NetStatusEvent& NetStatusEvent::Init(std::string_view status, std::string_view text) {
    type = std::string(status);
    message = std::string(text);
    return *this;
}

void NetStatusEvent::Clear() {
    Event::Clear();
    message.clear();
}

}  // namespace Solvane::Events
