// The connection's events, the dispatcher and the address-family choice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/ObjectPool.h"
#include "net/EventDispatcher.h"
#include "net/IPv6SupportMidleware.h"
#include "net/NetDataEvent.h"
#include "net/NetStatusEvent.h"

namespace {

using Solvane::Events::Event;
using Solvane::Events::EventDispatcher;
using Solvane::Events::NetDataEvent;
using Solvane::Events::NetStatusEvent;
using Solvane::Net::AddressFamily;
using Solvane::Net::Bytes;
using Solvane::Net::IPv6SupportMidleware;

TEST(NetDataEvent, TypeIsTheCommandInAtLeastFourHexDigits) {
    struct Case {
        std::int32_t cmd;
        const char* type;
    };
    // Short values are padded to four digits and longer ones keep all of theirs: 266 is 0x10A,
    // hence 010A. A negative command is printed as its unsigned 32-bit value, so -266 becomes 2^32
    // - 266, which is FFFFFEF6.
    for (const Case& c : std::vector<Case>{{266, "010A"},
                                           {0, "0000"},
                                           {0xABC, "0ABC"},
                                           {0x12345, "12345"},
                                           {-1, "FFFFFFFF"},
                                           {-266, "FFFFFEF6"}}) {
        EXPECT_EQ(NetDataEvent::TypeOf(c.cmd), c.type) << c.cmd;
    }
}

TEST(NetDataEvent, InitFillsAndClearEmptiesForThePool) {
    auto event = Core::ObjectPool::GetInstance<NetDataEvent>();
    event->Init(1000, 7, Bytes{1, 2, 3});
    EXPECT_EQ(event->_cmd, 1000);
    EXPECT_EQ(event->_stamp, 7);
    EXPECT_EQ(event->type, "03E8");
    EXPECT_EQ(event->body_str, (Bytes{1, 2, 3}));

    // The address is noted before the move empties the owning pointer; it serves only for the
    // comparison below.
    NetDataEvent* raw = event.get();
    Core::ObjectPool::ReturnInstance(std::move(event));
    auto reused = Core::ObjectPool::GetInstance<NetDataEvent>();
    // The same address proves that the empty fields checked next belong to the object filled above
    // and not to a newly made one.
    EXPECT_EQ(reused.get(), raw);
    EXPECT_TRUE(reused->type.empty());
    // A cleared event has no body at all, which is distinct from holding an empty one.
    EXPECT_FALSE(reused->body_str.has_value());
}

TEST(NetStatusEvent, TenStatusNames) {
    // These texts are also what forwarded status calls pass to script functions, so a changed name
    // changes what scripts receive. The five scene names are the first five with scene_ put after
    // event_.
    EXPECT_EQ(NetStatusEvent::EVENT_CONNECTION_SUCCEED, "event_connection_succeed");
    EXPECT_EQ(NetStatusEvent::EVENT_RECONNECTION_SUCCEED, "event_reconnection_succeed");
    EXPECT_EQ(NetStatusEvent::EVENT_CONNECTION_FAIL, "event_connection_fail");
    EXPECT_EQ(NetStatusEvent::EVENT_CONNECTION_TIMEOUT, "event_connection_timeout");
    EXPECT_EQ(NetStatusEvent::EVENT_DISCONNECT, "event_disconnect");
    EXPECT_EQ(NetStatusEvent::EVENT_SCENE_CONNECTION_SUCCEED, "event_scene_connection_succeed");
    EXPECT_EQ(NetStatusEvent::EVENT_SCENE_RECONNECTION_SUCCEED, "event_scene_reconnection_succeed");
    EXPECT_EQ(NetStatusEvent::EVENT_SCENE_CONNECTION_FAIL, "event_scene_connection_fail");
    EXPECT_EQ(NetStatusEvent::EVENT_SCENE_CONNECTION_TIMEOUT, "event_scene_connection_timeout");
    EXPECT_EQ(NetStatusEvent::EVENT_SCENE_DISCONNECT, "event_scene_disconnect");

    NetStatusEvent event;
    event.Init(NetStatusEvent::EVENT_CONNECTION_FAIL, "why");
    EXPECT_EQ(event.type, "event_connection_fail");
    EXPECT_EQ(event.message, "why");
    event.Clear();
    EXPECT_TRUE(event.type.empty());
    EXPECT_TRUE(event.message.empty());
}

// Writes name:type into a list shared by several listeners, so the order of calls across them can
// be read. Handlers are bound to a listener's address, so it has to outlive the dispatcher's use
// of it.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnEvent(Event& event) { calls->push_back(name + ":" + event.type); }
};

TEST(EventDispatcher, CallsHandlersLastAddedFirstAndListsEachOnce) {
    std::vector<std::string> calls;
    Listener first{&calls, "first"};
    Listener second{&calls, "second"};
    EventDispatcher dispatcher;
    auto firstHandler = EventDispatcher::OnEventHandler::Of<&Listener::OnEvent>(&first);
    dispatcher.AddEventListener("010A", firstHandler);
    dispatcher.AddEventListener("010A", firstHandler);  // equal: not added again
    // The same method bound to another object is a different handler, so this one is added.
    dispatcher.AddEventListener("010A",
                                EventDispatcher::OnEventHandler::Of<&Listener::OnEvent>(&second));

    Event event;
    event.type = "010A";
    dispatcher.DispatchEvent(event);
    // The reverse of the order of adding, with "first" present once although it was added twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"second:010A", "first:010A"}));

    calls.clear();
    Event other;
    other.type = "0001";
    dispatcher.DispatchEvent(other);  // a type without a list
    EXPECT_TRUE(calls.empty());
}

TEST(EventDispatcher, RemovesByHandlerByTargetAndAll) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"};
    Listener b{&calls, "b"};
    EventDispatcher dispatcher;
    auto aHandler = EventDispatcher::OnEventHandler::Of<&Listener::OnEvent>(&a);
    auto bHandler = EventDispatcher::OnEventHandler::Of<&Listener::OnEvent>(&b);
    dispatcher.AddEventListener("x", aHandler);
    dispatcher.AddEventListener("x", bHandler);
    dispatcher.AddEventListener("y", bHandler);

    // Removes one handler from one type: b stays listed under x, and y is untouched.
    dispatcher.RemoveEventListener("x", aHandler);
    Event x;
    x.type = "x";
    dispatcher.DispatchEvent(x);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:x"}));

    // Removal by target drops b from every type it was added to. As a was already taken out of x,
    // both lists are now empty, and an emptied list counts as having no listeners.
    dispatcher.RemoveEventListener(&b);
    EXPECT_FALSE(dispatcher.HasListeners("x"));
    EXPECT_FALSE(dispatcher.HasListeners("y"));

    // A callable made this way can be found again only through the handler or a copy of it, so the
    // result is kept in a variable.
    auto made = EventDispatcher::OnEventHandler::Make([&](Event&) { calls.push_back("made"); });
    dispatcher.AddEventListener("z", made);
    dispatcher.AddEventListener("z", made);  // a copy is the same handler
    Event z;
    z.type = "z";
    dispatcher.DispatchEvent(z);
    EXPECT_EQ(calls.back(), "made");
    // One call is b:x from the earlier dispatch and one is "made", so the double add led to a
    // single call.
    EXPECT_EQ(calls.size(), 2u);
    dispatcher.RemoveAllListener();
    EXPECT_FALSE(dispatcher.HasListeners("z"));
}

TEST(IPv6SupportMidleware, AnswersTheFamilyOfTheNumericAddress) {
    struct Case {
        const char* host;
        const char* answer;
        AddressFamily family;
    };
    // The answer joins the host, && and the family name. In these rows only a numeric IPv6 address
    // gives ipv6; a host name and an empty host fall back to ipv4.
    for (const Case& c : std::vector<Case>{
             {"127.0.0.1", "127.0.0.1&&ipv4", AddressFamily::InterNetwork},
             {"::1", "::1&&ipv6", AddressFamily::InterNetworkV6},
             {"2001:db8::7", "2001:db8::7&&ipv6", AddressFamily::InterNetworkV6},
             {"game.example", "game.example&&ipv4", AddressFamily::InterNetwork},
             {"", "&&ipv4", AddressFamily::InterNetwork},
         }) {
        EXPECT_EQ(IPv6SupportMidleware::GetIPv6(c.host, "9000"), c.answer);
        // Both outputs start with values that are wrong for the IPv4 rows, so the test notices if
        // GetIPType leaves either unset.
        std::string dialed = "unchanged";
        AddressFamily family = AddressFamily::InterNetworkV6;
        IPv6SupportMidleware::GetIPType(c.host, "9000", dialed, family);
        EXPECT_EQ(dialed, c.host);
        EXPECT_EQ(family, c.family) << c.host;
    }
}

}  // namespace
