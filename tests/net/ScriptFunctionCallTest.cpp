// Status changes and packets reach the named script functions on the main thread, in order.

#include "net/ScriptFunctionCall.h"

#include "engine/Log.h"

#include "tests/net/ConnectionFixture.h"

namespace net_connection_test {
namespace {

using luabind::Variant;
using Solvane::Net::ScriptFunctionCall;
using Solvane::Net::TcpSceneGameClient;

// The thread is noted during the call itself, so a test can check it afterwards.
struct ScriptCall {
    std::string function;
    std::vector<Variant> args;
    std::thread::id thread;
};

class ScriptFunctionCallTest : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        // The recorder captures this fixture, so TearDown must take it out; a call made later
        // would otherwise reach a destroyed object.
        ScriptFunctionCall::Install([this](const std::string& function, std::vector<Variant> args) {
            calls.push_back({function, std::move(args), std::this_thread::get_id()});
        });
    }
    void TearDown() override {
        // Taken out before the base class tears down, so calls made during that step are not
        // recorded.
        ScriptFunctionCall::Install(nullptr);
        ConnectionTest::TearDown();
    }
    std::vector<ScriptCall> calls;
};

TEST_F(ScriptFunctionCallTest, StatusesAndPacketsReachScriptFunctionsOnTheMainThreadInOrder) {
    ScriptFunctionCall::Forward(*tcp, std::string(ScriptFunctionCall::DATA_IN),
                                std::string(ScriptFunctionCall::NET_STATUS));
    server.SetGreeting({GameFrames::Frame(7000, 1, Text("hello")), GameFrames::NoBody(7001, 1)});
    tcp->Connect(server.host(), server.port());
    // The connection status and the two greeting frames make three calls.
    ASSERT_TRUE(PumpUntil([&] { return calls.size() == 3; }));
    // Each step waits for its call to arrive before the next begins, which fixes the order
    // compared below. This frame comes back from the server as the fourth call.
    tcp->SendString(7002, "echo me");
    ASSERT_TRUE(PumpUntil([&] { return calls.size() == 4; }));
    server.CloseClients();
    ASSERT_TRUE(PumpUntil([&] { return calls.size() == 5; }));

    struct Expected {
        std::string_view function;
        std::vector<Variant> args;
    };
    // A status call passes the event name and its message, which is empty here. A packet call
    // passes the command and the body but not the stamp. Closing from the server's side is
    // reported as event_connection_fail and not as event_disconnect.
    const std::vector<Expected> expected{
        {ScriptFunctionCall::NET_STATUS, {Variant("event_connection_succeed"), Variant("")}},
        {ScriptFunctionCall::DATA_IN, {Variant(7000), Variant(Text("hello"))}},
        {ScriptFunctionCall::DATA_IN, {Variant(7001), Variant()}},  // no body: nil
        {ScriptFunctionCall::DATA_IN, {Variant(7002), Variant(Text("echo me"))}},
        {ScriptFunctionCall::NET_STATUS, {Variant("event_connection_fail"), Variant("")}},
    };
    // Stops the test on a mismatch, since the loop indexes both lists.
    ASSERT_EQ(calls.size(), expected.size());
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].function, expected[i].function);
        EXPECT_EQ(calls[i].args, expected[i].args);
        // The test thread pumps the frames, so it is the main thread here.
        EXPECT_EQ(calls[i].thread, std::this_thread::get_id());
    }
}

TEST_F(ScriptFunctionCallTest, SceneConnectionFeedsTheSceneFunctionsWithSceneNames) {
    TcpSceneGameClient scene;
    // Only the scene client is forwarded in this test, so the calls counted below come from it
    // alone.
    ScriptFunctionCall::Forward(scene, std::string(ScriptFunctionCall::SCENE_DATA_IN),
                                std::string(ScriptFunctionCall::SCENE_NET_STATUS));
    scene.Connect(server.host(), server.port());
    ASSERT_TRUE(PumpUntil([&] { return calls.size() == 1; }));
    scene.SendString(7100, "scene");
    ASSERT_TRUE(PumpUntil([&] { return calls.size() == 2; }));

    EXPECT_EQ(calls[0].function, ScriptFunctionCall::SCENE_NET_STATUS);
    EXPECT_EQ(calls[0].args,
              (std::vector<Variant>{Variant("event_scene_connection_succeed"), Variant("")}));
    EXPECT_EQ(calls[1].function, ScriptFunctionCall::SCENE_DATA_IN);
    EXPECT_EQ(calls[1].args, (std::vector<Variant>{Variant(7100), Variant(Text("scene"))}));
    EXPECT_EQ(scene.className(), "TcpSceneGameClient");
}

// The recorder installed by the fixture is taken out: a call then goes the Lua host's way,
// which drops it quietly while no host runs; a caller installed later is reached again.
TEST_F(ScriptFunctionCallTest, CallsWithoutAnInstalledCallerDoNothing) {
    ScriptFunctionCall::Call("SocketClientLua.DataIn", {Variant(1)});
    // Sets the baseline: the count must stay at 1 through the rest of the test.
    ASSERT_EQ(calls.size(), 1u) << "the fixture's recorder is installed";

    ScriptFunctionCall::Install(nullptr);
    // Empties the captured log, so the zero counts below speak only of the next call.
    engine::Log::ClearCapture();
    ScriptFunctionCall::Call("SocketClientLua.DataIn", {Variant(2)});
    EXPECT_EQ(calls.size(), 1u) << "the removed recorder is not reached";
    for (auto kind : {engine::LogKind::Error, engine::LogKind::Exception})
        EXPECT_EQ(engine::Log::CountCaptured(kind, ""), 0u) << "dropped without a complaint";

    std::vector<std::string> later;
    ScriptFunctionCall::Install(
        [&](const std::string& function, std::vector<Variant>) { later.push_back(function); });
    ScriptFunctionCall::Call("SocketClientLua.NetStatuHandler", {});
    EXPECT_EQ(later, std::vector<std::string>{"SocketClientLua.NetStatuHandler"});
    // Installing a new caller does not bring the old recorder back.
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace net_connection_test

#include "tests/host/script/LuaHostFixture.h"

namespace {

using ScriptFunctionCallLuaTest = LuaHostTest;

TEST_F(ScriptFunctionCallLuaTest, WithoutAnInstalledCallerCallsReachTheLuaHostsFunctions) {
    // The caller is installed on the class and not on an object, so one left by an earlier test
    // would take these calls before the Lua host could see them.
    Solvane::Net::ScriptFunctionCall::Install(nullptr);
    // Without a running host the call is ignored.
    Solvane::Net::ScriptFunctionCall::Call("SocketClientLua.DataIn", {luabind::Variant(1)});
    // The function leaves its arguments in the global got, which the test reads back from the host
    // afterwards.
    QuietEntry(R"(
        SocketClientLua = {}
        function SocketClientLua.DataIn(cmd, body) got = cmd .. ":" .. tostring(body) end
    )");
    StartHost();
    Solvane::Net::ScriptFunctionCall::Call(
        "SocketClientLua.DataIn",
        {luabind::Variant(5), luabind::Variant(luabind::Bytes{'a', 'b'})});
    // The body arrives as a Lua string, since tostring gives back the two characters themselves.
    EXPECT_EQ(Global<std::string>("got"), "5:ab");
}

}  // namespace
