#pragma once
// A status change of a game connection. Each connection reports its own set of names:
// the game connection the plain ones, the scene connection the "scene" ones.

#include <string>
#include <string_view>

#include "net/Event.h"

namespace Solvane::Events {

class NetStatusEvent : public Event {
public:
    static constexpr std::string_view EVENT_CONNECTION_SUCCEED = "event_connection_succeed";
    static constexpr std::string_view EVENT_RECONNECTION_SUCCEED = "event_reconnection_succeed";
    static constexpr std::string_view EVENT_CONNECTION_FAIL = "event_connection_fail";
    static constexpr std::string_view EVENT_CONNECTION_TIMEOUT = "event_connection_timeout";
    static constexpr std::string_view EVENT_DISCONNECT = "event_disconnect";
    static constexpr std::string_view EVENT_SCENE_CONNECTION_SUCCEED =
        "event_scene_connection_succeed";
    static constexpr std::string_view EVENT_SCENE_RECONNECTION_SUCCEED =
        "event_scene_reconnection_succeed";
    static constexpr std::string_view EVENT_SCENE_CONNECTION_FAIL = "event_scene_connection_fail";
    static constexpr std::string_view EVENT_SCENE_CONNECTION_TIMEOUT =
        "event_scene_connection_timeout";
    static constexpr std::string_view EVENT_SCENE_DISCONNECT = "event_scene_disconnect";

    // Fills the event and answers it.
    NetStatusEvent& Init(std::string_view status, std::string_view text = {});

    void Clear() override;

    std::string message;  // optional detail; it never reaches the scripts
};

}  // namespace Solvane::Events
