// Threads end with their connection, and closing races no write.

#include <algorithm>

#include "engine/Log.h"
#include "net/GamePacket.h"

#include "tests/net/ConnectionFixture.h"

namespace net_connection_test {
namespace {

using namespace std::chrono_literals;

bool WaitReal(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST_F(ConnectionTest, DestroyingTheConnectionEndsItsHeartbeatAndCoolDown) {
    ConnectToServer(*tcp);
    EXPECT_TRUE(tcp->isHeartbeatRunning());
    EXPECT_EQ(Core::Threader::DedicatedThreadCount(), 1u);

    server.CloseClients();
    ASSERT_TRUE(PumpUntilStatusCount(2));
    EXPECT_TRUE(tcp->isReconnecting());
    EXPECT_EQ(Core::Threader::QueuedCount(), 1u);  // the cool-down, waiting on the clock

    tcp.reset();  // the clock never moves: only the connection's end stops them
    EXPECT_TRUE(WaitReal([] { return Core::Threader::DedicatedThreadCount() == 0; }));
    EXPECT_TRUE(WaitReal([] { return Core::Threader::QueuedCount() == 0; }));
}

TEST_F(ConnectionTest, DestroyingDuringAPendingAttemptOrAfterAFailureIsQuiet) {
    for (int round = 0; round < 3; ++round) {
        auto client = std::make_unique<TcpGameClient>();
        client->Connect(server.host(), server.port());  // destroyed before or after its completion
        if (round == 1) {
            PumpFor(50ms);
        }
        if (round == 2) {
            client->SendString(1, "maybe before connect");
        }
        client.reset();
    }
    EXPECT_TRUE(WaitReal([] { return Core::Threader::DedicatedThreadCount() == 0; }));
}

TEST_F(ConnectionTest, ReconnectsRacingHeartbeatsKeepEveryFrameWhole) {
    constexpr int kCycles = 25;
    constexpr int kSends = 8;
    std::vector<GameServer::Packet> expected;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        ConnectToServer(*tcp, static_cast<std::size_t>(cycle));
        for (int i = 0; i < kSends; ++i) {
            clock->Advance(10.0);  // a beat from the heartbeat thread races these sends
            std::string body = "cycle " + std::to_string(cycle) + " send " + std::to_string(i);
            std::int32_t stamp = tcp->SendString(6000, body);
            expected.push_back({6000, stamp, Text(body)});
            Solvane::Utils::TickManager::GetIns().Update(0.02f);  // take heartbeat replies
        }
        // The next Connect closes this socket while a beat may be writing to it.
    }
    ASSERT_TRUE(server.WaitForPackets(expected.size()));
    // Each connection's packets arrive in order; the server may read a closed connection's
    // last packets after the next connection's first ones.
    auto byBody = [](const GameServer::Packet& a, const GameServer::Packet& b) {
        return a.body < b.body;
    };
    auto received = server.Received();
    std::sort(received.begin(), received.end(), byBody);
    std::sort(expected.begin(), expected.end(), byBody);
    EXPECT_EQ(received, expected);
    EXPECT_EQ(server.FramingFailureCount(), 0u);
    for (const auto& status : recorder.Statuses()) {
        EXPECT_EQ(status, "event_connection_succeed");
    }
}

TEST_F(ConnectionTest, ShutdownWaitsForTheHeartbeatLoopWhateverTheClearWait) {
    // The threader's clear wait bounds Threader::Clear, not a connection's own end: the
    // heartbeat loop touches the connection, so the connection outlives it.
    Core::Threader::SetClearWait(0ms);
    engine::Log::ClearCapture();
    for (int round = 0; round < 5; ++round) {
        auto client = std::make_unique<TcpGameClient>();
        Recorder seen;
        seen.Attach(*client);
        ConnectAndWait(*client, server, [&] { return !seen.Statuses().empty(); });
        ASSERT_TRUE(client->isHeartbeatRunning());
        client.reset();
    }
    Core::Threader::SetClearWait(3000ms);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "heartbeat loop did not end"), 0u);
    EXPECT_TRUE(WaitReal([] { return Core::Threader::DedicatedThreadCount() == 0; }));
}

TEST_F(ConnectionTest, OverSizeBodyIsRefusedWithoutTakingAStamp) {
    ConnectToServer(*tcp);
    engine::Log::ClearCapture();
    Bytes tooLarge(static_cast<std::size_t>(Solvane::Net::GamePacket::MAX_BODY) + 1, 'z');
    EXPECT_EQ(tcp->SendBytes(6100, tooLarge), TcpGameClient::SEND_REFUSED);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "over the 16 MiB frame limit"),
              1u);
    EXPECT_TRUE(tcp->isConnected());               // nothing went out, so nothing broke
    EXPECT_EQ(tcp->SendString(6101, "after"), 2);  // the refused send took no stamp
    ASSERT_TRUE(server.WaitForPackets(1));
    EXPECT_EQ(server.Received(), (std::vector<GameServer::Packet>{{6101, 2, Text("after")}}));
}

}  // namespace
}  // namespace net_connection_test
