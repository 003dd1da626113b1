// Connect attempts, sends and stamps, failures and the cool-down, over loopback.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/NetStatusEvent.h"
#include "tests/net/ConnectionFixture.h"

namespace net_connection_test {
namespace {

using Solvane::Events::NetStatusEvent;
using Solvane::Net::TcpSceneGameClient;
using namespace std::chrono_literals;

// The texts are spelled out here, so a change to a status string that the connection reports makes
// these tests fail.
constexpr const char* SUCCEED = "event_connection_succeed";
constexpr const char* RECONNECTED = "event_reconnection_succeed";
constexpr const char* FAIL = "event_connection_fail";

using StatusList = std::vector<std::string>;

TEST_F(ConnectionTest, ConnectsOverIPv4AndIPv6AndExchangesPackets) {
    for (const char* host : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(host);
        GameServer local(host);
        // Skipping leaves the whole test, not just this round. IPv4 comes first, so it has already
        // been checked when a machine without IPv6 skips.
        if (!local.Start()) {
            GTEST_SKIP() << "no " << host << " on this machine";
        }
        TcpGameClient client;
        Recorder seen;
        seen.Attach(client);
        client.Connect(host, local.port());
        ASSERT_TRUE(PumpUntil([&] { return !seen.Statuses().empty(); }));
        EXPECT_EQ(seen.Statuses(), StatusList{SUCCEED});
        EXPECT_TRUE(client.isConnected());
        EXPECT_EQ(client.dialedAddress(), host);

        // The server sends the packet back under the same cmd, so one send covers both directions.
        client.SendString(1000, "ping");
        ASSERT_TRUE(PumpUntil([&] { return !seen.Packets().empty(); }));
        EXPECT_EQ(seen.Packets()[0], (Recorder::Packet{1000, Text("ping")}));
    }
}

// The same refusal is run on a game and a scene connection, each with its own recorder, to show
// that they differ in the status name they report.
TEST_F(ConnectionTest, RefusedAttemptReportsTimeoutWithEachConnectionsName) {
    TcpSceneGameClient scene;
    Recorder sceneSeen;
    sceneSeen.Attach(scene);
    struct Case {
        TcpGameClient* client;
        Recorder* seen;
        std::string_view status;
    };
    for (const Case& c :
         {Case{tcp.get(), &recorder, NetStatusEvent::EVENT_CONNECTION_TIMEOUT},
          Case{&scene, &sceneSeen, NetStatusEvent::EVENT_SCENE_CONNECTION_TIMEOUT}}) {
        // Nothing listens on this port, so the attempt does start and is then refused, unlike the
        // attempts in the next test, which fail before dialing and do cool down.
        c.client->Connect("127.0.0.1", ClosedPort());
        ASSERT_TRUE(PumpUntil([&] { return !c.seen->Statuses().empty(); }));
        EXPECT_EQ(c.seen->Statuses(), StatusList{std::string(c.status)});
        EXPECT_FALSE(c.client->isConnected());
        EXPECT_FALSE(c.client->isConnecting());
        EXPECT_FALSE(c.client->isReconnecting());  // a refused attempt starts no cool-down
    }
}

TEST_F(ConnectionTest, AttemptThatCannotStartReportsFailAndCoolsDown) {
    struct Case {
        const char* address;
        std::int32_t port;
    };
    // The address must be a numeric IP, so even "localhost" is rejected. The port must not be cut
    // to 16 bits, where 70000 would turn into 4464 and -1 into 65535.
    for (const Case& c : {Case{"localhost", 9000}, Case{"game.example", 9000},
                          Case{"127.0.0.1", 70000}, Case{"127.0.0.1", -1}}) {
        SCOPED_TRACE(c.address);
        TcpGameClient client;
        Recorder seen;
        seen.Attach(client);
        // The error log is shared between rounds; without clearing it, the final check could pass
        // on the previous round's message.
        Engine::ClearLogError();
        client.Connect(c.address, c.port);
        ASSERT_TRUE(PumpUntil([&] { return !seen.Statuses().empty(); }));
        EXPECT_EQ(seen.Statuses(), StatusList{FAIL});
        EXPECT_FALSE(client.isConnecting());
        EXPECT_TRUE(client.isReconnecting());
        EXPECT_FALSE(Engine::GetLogError().empty());
    }
}

TEST_F(ConnectionTest, SendsCarryStampsFromTwoAndScrambleTheCallersBytes) {
    ConnectToServer(*tcp);
    Bytes raw{1, 2, 3, 4};
    // SendBytes scrambles the vector it is given, so the bytes the server should decode have to be
    // copied beforehand. A caller must not send the same vector again expecting the same content.
    const Bytes original = raw;
    // The return value is the stamp that goes out with the packet. The first send after connecting
    // gets 2 and later ones count up, whatever kind of body they carry.
    EXPECT_EQ(tcp->SendString(1000, "a"), 2);
    EXPECT_EQ(tcp->SendBytes(1001, raw), 3);
    EXPECT_EQ(tcp->SendBytes(1002, nullptr), 4);
    EXPECT_EQ(tcp->SendString(1003, ""), 5);
    EXPECT_NE(raw, original);  // scrambled in place

    // The server lists the packets unscrambled, so cmd 1001 shows the original bytes. A null body
    // is replaced by a default one, while an empty text stays without a body.
    ASSERT_TRUE(server.WaitForPackets(4));
    EXPECT_EQ(server.Received(), (std::vector<GameServer::Packet>{
                                     {1000, 2, Text("a")},
                                     {1001, 3, original},
                                     {1002, 4, Bytes{0x80}},   // the default body
                                     {1003, 5, std::nullopt},  // an empty text: no body
                                 }));
}

TEST_F(ConnectionTest, ConnectWhileConnectedClosesTheOldSocketAndResetsStamps) {
    ConnectToServer(*tcp);
    EXPECT_EQ(tcp->SendString(1000, "first"), 2);
    ASSERT_TRUE(server.WaitForPackets(1));

    // The second argument is the number of statuses already recorded, here the first success, so
    // that the wait looks for a new one.
    ConnectToServer(*tcp, 1);
    EXPECT_EQ(recorder.Statuses(), (StatusList{SUCCEED, SUCCEED}));  // nothing in between
    EXPECT_TRUE(server.WaitForAccepted(2));
    // Two sockets were accepted but one remains open, which shows that the old one was really
    // closed and not just forgotten.
    EXPECT_TRUE(server.WaitForOpenClients(1));
    // The stamp is 2 again rather than 3, since a new connection starts its own count.
    EXPECT_EQ(tcp->SendString(1000, "second"), 2);
    ASSERT_TRUE(server.WaitForPackets(2));
    EXPECT_EQ(server.Received()[1], (GameServer::Packet{1000, 2, Text("second")}));
}

TEST_F(ConnectionTest, SendWhileNeverConnectedFailsOnceThenCoolsDown) {
    tcp->SendString(1000, "lost");
    ASSERT_TRUE(PumpUntilStatusCount(1));
    EXPECT_EQ(recorder.Statuses(), StatusList{FAIL});
    // The client's name follows "offlined" without a space; that is the exact text in the log.
    EXPECT_NE(Engine::GetLogError().find("send offlinedTcpGameClient\n"), std::string::npos);
    EXPECT_TRUE(tcp->isReconnecting());

    tcp->SendString(1000, "lost again");
    // An absent status can only be shown by waiting: pumping for a while gives a wrongly queued
    // one time to arrive.
    PumpFor(200ms);
    EXPECT_EQ(recorder.Statuses(), StatusList{FAIL});  // inside the cool-down: logged only

    EXPECT_TRUE(PumpUntilCoolDownEnds());
}

TEST_F(ConnectionTest, ConnectInsideTheCoolDownReportsReconnectionSucceed) {
    tcp->SendString(1000, "lost");
    ASSERT_TRUE(PumpUntilStatusCount(1));
    // The recorded failure counts as one status, hence the 1. Connecting while the cool-down still
    // runs changes the reported success to the reconnection text and also ends the cool-down.
    ConnectToServer(*tcp, 1);
    EXPECT_EQ(recorder.Statuses(), (StatusList{FAIL, RECONNECTED}));
    EXPECT_FALSE(tcp->isReconnecting());
}

TEST_F(ConnectionTest, ConnectAfterTheCoolDownReportsConnectionSucceed) {
    tcp->SendString(1000, "lost");
    ASSERT_TRUE(PumpUntilStatusCount(1));
    // This wait is the one difference from the test above: once the cool-down is over, the same
    // connect counts as an ordinary one again.
    ASSERT_TRUE(PumpUntilCoolDownEnds());
    ConnectToServer(*tcp, 1);
    EXPECT_EQ(recorder.Statuses(), (StatusList{FAIL, SUCCEED}));
}

TEST_F(ConnectionTest, SecondFailureDuringTheCoolDownOnlyLogs) {
    ConnectToServer(*tcp);
    server.CloseClients();
    ASSERT_TRUE(PumpUntilStatusCount(2));
    // Losing the connection has already logged its own message. Clearing it allows the exact
    // comparison below, where just the line from the send may appear.
    Engine::ClearLogError();
    tcp->SendString(1000, "after the loss");
    PumpFor(200ms);
    EXPECT_EQ(recorder.Statuses(), (StatusList{SUCCEED, FAIL}));
    EXPECT_EQ(Engine::GetLogError(), "send offlinedTcpGameClient\n");
}

// A listener whose accept queue is full: a further connect stays pending (its SYN is
// dropped) for as long as the test keeps it.
class Blackhole {
public:
    // The address starts with port 0, so the system picks a free one at bind, and getsockname then
    // reads it back. The filler connects last and is not accepted, which keeps the queue occupied.
    Blackhole() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(listener_, 0);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(filler_, reinterpret_cast<sockaddr*>(&address), length);
    }
    // Closing the listener ends the pending state, so an object of this class must live until the
    // test has finished its checks.
    ~Blackhole() {
        ::close(filler_);
        ::close(listener_);
    }
    std::int32_t port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    std::int32_t port_ = 0;
};

TEST_F(ConnectionTest, StaleConnectCompletionNeverTouchesANewerAttempt) {
    Blackhole pending;
    tcp->Connect("127.0.0.1", pending.port());
    PumpFor(100ms);
    // Systems differ in how they treat a full queue. If the attempt has already ended by now,
    // there is nothing stale left to test.
    if (!tcp->isConnecting()) {
        GTEST_SKIP() << "this system does not keep a connect to a full listener pending";
    }
    ConnectToServer(*tcp);
    // Leaves time for the first attempt's late result to come in. It must not add a status, close
    // the new socket or disturb the stamp count, which the checks below cover in turn.
    PumpFor(300ms);
    EXPECT_EQ(recorder.Statuses(), StatusList{SUCCEED});
    EXPECT_TRUE(tcp->isConnected());
    EXPECT_EQ(tcp->SendString(1000, "newer"), 2);
    EXPECT_TRUE(server.WaitForPackets(1));
}

TEST_F(ConnectionTest, CloseDuringAPendingAttemptReportsNothing) {
    Blackhole pending;
    tcp->Connect("127.0.0.1", pending.port());
    PumpFor(100ms);
    if (!tcp->isConnecting()) {
        GTEST_SKIP() << "this system does not keep a connect to a full listener pending";
    }
    // Closing on purpose is not a failure, so the abandoned attempt must report neither a timeout
    // nor a fail status.
    tcp->Close();
    EXPECT_FALSE(tcp->isConnecting());
    PumpFor(200ms);
    EXPECT_TRUE(recorder.Statuses().empty());
}

}  // namespace
}  // namespace net_connection_test
