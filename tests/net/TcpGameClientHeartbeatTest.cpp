// The heartbeat on the injected clock, lost-server detection, the holds, and a peer that
// closes.

#include "tests/net/ConnectionFixture.h"

namespace net_connection_test {
namespace {

using namespace std::chrono_literals;
using StatusList = std::vector<std::string>;

constexpr const char* SUCCEED = "event_connection_succeed";
constexpr const char* FAIL = "event_connection_fail";

TEST_F(ConnectionTest, BeatsAtConnectAndEveryTenSecondsOfTheClock) {
    ConnectToServer(*tcp);
    ASSERT_TRUE(server.WaitForHeartbeats(1));
    EXPECT_TRUE(tcp->isHeartbeatRunning());

    // The clock stands still unless advanced, so 9.9 leaves the beat just short of due. The real
    // sleep gives the heartbeat thread time to send one wrongly.
    clock->Advance(9.9);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server.HeartbeatCount(), 1u);

    clock->Advance(0.1);
    EXPECT_TRUE(server.WaitForHeartbeats(2));
    // Exactly ten seconds after the previous beat. The final count of three also rules out extra
    // beats between the waits.
    clock->Advance(10.0);
    EXPECT_TRUE(server.WaitForHeartbeats(3));
    EXPECT_EQ(server.HeartbeatCount(), 3u);
}

TEST_F(ConnectionTest, HeartbeatLoopStartsOnceAndAgainAfterTheThreadsAreCleared) {
    for (std::size_t i = 0; i < 3; ++i) {
        // The index equals the number of statuses recorded so far, one success per earlier round.
        ConnectToServer(*tcp, i);
    }
    // Connecting again must reuse the running loop; a loop per connect would show up here as three
    // threads.
    EXPECT_EQ(Core::Threader::DedicatedThreadCount(), 1u);

    Core::Threader::Clear();  // a re-update ends it
    EXPECT_FALSE(tcp->isHeartbeatRunning());
    // Clearing the threads stops the loop but not the client, so the next connect has to notice
    // that it is gone and start a new one.
    ConnectToServer(*tcp, 3);
    EXPECT_TRUE(tcp->isHeartbeatRunning());
    EXPECT_EQ(Core::Threader::DedicatedThreadCount(), 1u);
}

class HeartbeatTest : public ConnectionTest {
protected:
    // After connecting: takes the first heartbeat reply, then makes the server silent.
    static void TakeFirstReplyThenSilence(TcpGameClient& client, GameServer& peer) {
        ASSERT_TRUE(peer.WaitForHeartbeats(1));
        // Waits for the reply itself, not just for the beat to reach the server. The tests measure
        // silence from this reply, so going silent any earlier would leave no starting point.
        ASSERT_TRUE(PumpUntil([&] { return client.lastHeartBeatTime.load() > 0; }));
        peer.SetSilent(true);
    }
};

TEST_F(HeartbeatTest, LostServerIsDetectedAfterSixtySecondsWithoutReply) {
    ConnectToServer(*tcp);
    TakeFirstReplyThenSilence(*tcp, server);

    // The second beat goes out at 50 seconds, which makes the next one due at 60. That is why 59.9
    // changes nothing and the last 0.1 triggers both the beat and the check.
    clock->Advance(50.0);
    ASSERT_TRUE(server.WaitForHeartbeats(2));
    clock->Advance(9.9);  // no beat due yet
    PumpFor(200ms);
    EXPECT_EQ(recorder.Statuses(), StatusList{SUCCEED});

    clock->Advance(0.1);  // the next beat's check sees 60 s without a reply
    ASSERT_TRUE(PumpUntilStatusCount(2));
    EXPECT_EQ(recorder.Statuses(), (StatusList{SUCCEED, FAIL}));
    EXPECT_FALSE(tcp->isConnected());
    EXPECT_NE(Engine::GetLogError().find("heart beat time out\n"), std::string::npos);
    // The client must also close its own socket on a timeout, since the silent server does not
    // hang up.
    EXPECT_TRUE(server.WaitForOpenClients(0));
}

TEST_F(HeartbeatTest, HoldsKeepTheConnectionUntilLowered) {
    struct Case {
        const char* name;
        // Raises the hold when given true and lowers it when given false, which lets both kinds
        // run through the same steps.
        std::function<void(TcpGameClient&, bool)> hold;
    };
    const std::vector<Case> cases{
        {"payment hold", [](TcpGameClient& c, bool on) { c.dotCutNet = on; }},
        {"pause", [](TcpGameClient& c, bool on) { on ? c.OnPause() : c.OnResume(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server, because the silence and the heartbeat count of the
        // previous one would carry over.
        GameServer local;
        ASSERT_TRUE(local.Start());
        TcpGameClient client;
        Recorder seen;
        seen.Attach(client);
        client.Connect(local.host(), local.port());
        ASSERT_TRUE(PumpUntil([&] { return !seen.Statuses().empty(); }));
        TakeFirstReplyThenSilence(client, local);
        c.hold(client, true);

        // The hold has to be up before this step, as 70 seconds is already beyond the limit of 60.
        clock->Advance(70.0);
        ASSERT_TRUE(local.WaitForHeartbeats(2));
        clock->Advance(10.0);
        ASSERT_TRUE(local.WaitForHeartbeats(3));  // the check after beat 2 has run
        PumpFor(100ms);
        EXPECT_EQ(seen.Statuses(), StatusList{SUCCEED});
        EXPECT_TRUE(client.isConnected());

        c.hold(client, false);
        // Lowering the hold does not end the connection by itself; the check comes with the next
        // beat, ten seconds later.
        clock->Advance(10.0);
        ASSERT_TRUE(PumpUntil([&] { return seen.Statuses().size() == 2; }));
        EXPECT_EQ(seen.Statuses(), (StatusList{SUCCEED, FAIL}));
    }
}

TEST_F(ConnectionTest, PeerOrderlyCloseIsNoticedAsALostConnection) {
    ConnectToServer(*tcp);
    // The clock is not advanced in this test, so the loss has to be noticed from the closed socket
    // and not from the heartbeat limit.
    server.CloseClients();
    ASSERT_TRUE(PumpUntilStatusCount(2));
    EXPECT_EQ(recorder.Statuses(), (StatusList{SUCCEED, FAIL}));
    EXPECT_FALSE(tcp->isConnected());
    // The status is the same as for a timeout, so the log text is what tells the two causes apart.
    EXPECT_NE(Engine::GetLogError().find("the server closed the connection\n"), std::string::npos);
    EXPECT_TRUE(server.WaitForOpenClients(0));
}

}  // namespace
}  // namespace net_connection_test
