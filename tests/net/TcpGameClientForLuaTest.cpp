// The scripts' facade over the game connections, driven by real Lua scripts against the test
// game server.

#include <set>
#include <vector>

#include "tests/net/ScriptNetFixture.h"
#include "tools/gameserver/GameFrames.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using Solvane::Tools::GameFrames;
using Solvane::Tools::GameServer;

// Script handlers that record what reaches them.
const char* kHandlers = R"(
SocketClientLua = {}
function SocketClientLua.DataIn(cmd, body) print('@data ' .. cmd .. ' ' .. tostring(body)) end
function SocketClientLua.NetStatuHandler(status, err) print('@status ' .. status .. '|' .. err) end
function SocketClientLua.SceneDataIn(cmd, body) print('@scene ' .. cmd .. ' ' .. tostring(body)) end
function SocketClientLua.SceneNetStatuHandler(status, err) print('@scenestatus ' .. status) end
)";

TEST_F(ScriptNetTest, SendsReachTheServerAndRepliesReachTheScriptFunctionsInOrder) {
    // The greeting has to be set before the script connects, because the server sends it to a
    // client on its own, without a request.
    server.SetGreeting({GameFrames::Frame(7000, 1, Solvane::Net::Bytes{'h', 'i'})});
    StartWith(std::string(kHandlers) + R"(
function Main()
  net = TcpGameClientForLua()
  net:Connect(SERVER_HOST, SERVER_PORT)
end)");
    // The two lines are the connect status and the greeting. Waiting for them first fixes their
    // place ahead of the replies.
    ASSERT_TRUE(PumpUntilPrinted(2));
    Run("net:SendMessage(7001, 'first') net:SendMessage(7002, '')");
    ASSERT_TRUE(server.WaitForPackets(2));
    ASSERT_TRUE(PumpUntilPrinted(4));
    // Gives a surplus line time to show up, since the comparison below is for the exact list.
    PumpFor(50ms);

    // Status lines end in "|" because the handler prints the error text after it, and that is
    // empty on success. The reply to the empty message reaches Lua as nil, not as an empty string.
    EXPECT_EQ(Printed(), (Lines{"@status event_connection_succeed|", "@data 7000 hi",
                                "@data 7001 first", "@data 7002 nil"}));
    auto received = server.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].cmd, 7001);
    EXPECT_EQ(received[0].body, (std::optional<Solvane::Net::Bytes>{{'f', 'i', 'r', 's', 't'}}));
    // An empty text is a frame without body bytes (length field 9), not the default empty map.
    EXPECT_FALSE(received[1].body.has_value() && !received[1].body->empty());
    // The comparison is made in Lua and read back through a global, which checks that scripts find
    // the very object they created.
    Run("same = TcpGameClientForLua.ins == net");
    EXPECT_EQ(Global<bool>("same"), true);
}

TEST_F(ScriptNetTest, SceneConnectionFeedsTheSceneFunctions) {
    StartWith(std::string(kHandlers) + R"(
function Main()
  net = TcpGameClientForLua()
  net:ConnectScene(SERVER_HOST, SERVER_PORT)
end)");
    ASSERT_TRUE(PumpUntilPrinted(1));
    Run("net:SendSceneMessage(7100, 'scene')");
    ASSERT_TRUE(PumpUntilPrinted(2));
    // The game handlers are defined as well, so a packet or status sent down the wrong path would
    // print a different prefix and break the comparison.
    EXPECT_EQ(Printed(),
              (Lines{"@scenestatus event_scene_connection_succeed", "@scene 7100 scene"}));
}

TEST_F(ScriptNetTest, PaymentHoldFollowsEveryWriteAndKeepsTheConnectionFromTimingOut) {
    StartWith(std::string(kHandlers) + R"(
function Main()
  net = TcpGameClientForLua()
  net:Connect(SERVER_HOST, SERVER_PORT)
end)");
    ASSERT_TRUE(PumpUntilPrinted(1));
    auto& tcp = Solvane::Net::TcpGameClient::GetIns();
    ASSERT_TRUE(server.WaitForHeartbeats(1));
    // The hold can only be tested once a reply time exists, so the first reply must be in before
    // the server goes silent.
    ASSERT_TRUE(PumpUntil([&] { return tcp.lastHeartBeatTime.load() > 0; }));
    // A silent server stops answering but still counts the heartbeats it receives, which the waits
    // below depend on.
    server.SetSilent(true);

    Run("net.dotCutNet = true");
    Run("hold = net.dotCutNet");
    EXPECT_EQ(Global<bool>("hold"), true);
    // The script writes the hold once, on the facade, and the scene connection must take the same
    // value as the game connection.
    EXPECT_TRUE(TcpGameClientForLua::ins()->sceneTcp().dotCutNet.load());

    // 70 seconds is past the 60 that count as a lost server. The third beat, ten seconds later,
    // shows that the check after the second one has run and left the connection open.
    clock->Advance(70.0);
    ASSERT_TRUE(server.WaitForHeartbeats(2));
    clock->Advance(10.0);
    ASSERT_TRUE(server.WaitForHeartbeats(3));
    PumpFor(100ms);
    EXPECT_EQ(Printed(), Lines{"@status event_connection_succeed|"});
    EXPECT_TRUE(tcp.isConnected());

    Run("net.dotCutNet = false");
    EXPECT_FALSE(TcpGameClientForLua::ins()->sceneTcp().dotCutNet.load());
    // With the hold lowered, the next beat finds about 90 seconds without a reply and ends the
    // connection. The hold delays the check and does not restart its count.
    clock->Advance(10.0);
    ASSERT_TRUE(PumpUntilPrinted(2));
    EXPECT_EQ(Printed()[1], "@status event_connection_fail|");
}

TEST_F(ScriptNetTest, HostComponentClearsTheFacadeThroughItsLink) {
    StartWith(std::string(kHandlers) + R"(
function Main()
  net = TcpGameClientForLua()
  net:Connect(SERVER_HOST, SERVER_PORT)
end)");
    ASSERT_TRUE(PumpUntilPrinted(1));
    // The link must be filled in before it may be called; the assertion stops the test here if
    // starting the scripts did not set it.
    ASSERT_TRUE(Core::HostLinks::Get().clearConnectionFacade);
    Core::HostLinks::Get().clearConnectionFacade();
    EXPECT_FALSE(Solvane::Net::TcpGameClient::GetIns().isConnected());
    // Checks from the server's side that the socket is gone, not merely that the client calls
    // itself disconnected.
    EXPECT_TRUE(server.WaitForOpenClients(0));
}

TEST_F(ScriptNetTest, SceneFacadeCollectedInsideItsOwnCallbackEndsThatPumpSafely) {
    // The handler clears both the script's variable and the ins field, because either reference
    // would keep the facade alive through the collection.
    StartWith(std::string(kHandlers) + R"(
function SocketClientLua.SceneDataIn(cmd, body)
  print('@scene ' .. cmd)
  old = nil
  TcpGameClientForLua.ins = nil
  collectgarbage('collect')  -- the facade and its scene connection go, mid-pump
  print('@collected')
end
function Main()
  old = TcpGameClientForLua()
  old:ConnectScene(SERVER_HOST, SERVER_PORT)
end)");
    ASSERT_TRUE(PumpUntilPrinted(1));
    // Two messages are sent so that a second reply can be waiting when the first one destroys the
    // connection. Cmd 7301 must then stay undelivered, and the pump must stop without touching the
    // destroyed object.
    Run("old:SendSceneMessage(7300, 'a') old:SendSceneMessage(7301, 'b')");
    ASSERT_TRUE(server.WaitForPackets(2));
    ASSERT_TRUE(PumpUntilPrinted(3));
    PumpFor(100ms);
    EXPECT_EQ(Printed(),
              (Lines{"@scenestatus event_scene_connection_succeed", "@scene 7300", "@collected"}));
    // The static pointer follows the object: after the collection it is null and does not point at
    // freed memory.
    EXPECT_EQ(TcpGameClientForLua::ins(), nullptr);
}

TEST_F(ScriptNetTest, SecondFacadeTakesTheGameCallbacksAndTheEarlierSceneConnectionStillWorks) {
    StartWith(std::string(kHandlers) + R"(
function Main()
  first = TcpGameClientForLua()
  first:ConnectScene(SERVER_HOST, SERVER_PORT)
end)");
    ASSERT_TRUE(PumpUntilPrinted(1));
    // Creating the second facade moves ins and the game callbacks to it, while the first keeps its
    // own scene connection, which still delivers replies.
    Run(R"(
second = TcpGameClientForLua()
insIsSecond = TcpGameClientForLua.ins == second
first:SendSceneMessage(7200, 'old scene')
second:Connect(SERVER_HOST, SERVER_PORT))");
    EXPECT_EQ(Global<bool>("insIsSecond"), true);
    ASSERT_TRUE(PumpUntilPrinted(3));
    // The game connection's callbacks no longer lean on the first facade.
    Run("first = nil collectgarbage('collect') second:SendMessage(7201, 'game')");
    ASSERT_TRUE(PumpUntilPrinted(4));
    PumpFor(50ms);
    Lines printed = Printed();
    // Has to be an assertion that stops the test, as the lines below index into the list.
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[0], "@scenestatus event_scene_connection_succeed");
    // The earlier scene reply and the game connect status race each other.
    EXPECT_EQ(
        (std::set<std::string>{printed[1], printed[2]}),
        (std::set<std::string>{"@scene 7200 old scene", "@status event_connection_succeed|"}));
    // This line is certain to be last, because its message goes out after the other three lines
    // have been printed.
    EXPECT_EQ(printed[3], "@data 7201 game");
}

TEST_F(ScriptNetTest, NetDelayIsTheGameConnectionsMeasuredDelay) {
    StartWith(std::string(kHandlers) + R"(
function Main()
  net = TcpGameClientForLua()
  net:Connect(SERVER_HOST, SERVER_PORT)
end)");
    ASSERT_TRUE(PumpUntilPrinted(1));
    Run("net:SendMessage(7400, 'ping')");
    // Waiting for the reply completes a round trip before the delay is read.
    ASSERT_TRUE(PumpUntilPrinted(2));
    Run("delay = net.netDelay");
    // The measured value varies from run to run, so the test compares the script's value with the
    // connection's own and merely requires that it is not negative.
    EXPECT_EQ(Global<int>("delay"), Solvane::Net::TcpGameClient::GetIns().netDelay());
    EXPECT_GE(Global<int>("delay"), 0);
}

}  // namespace
