// A peer that stops reading cannot freeze the host: writes give up within their bound and
// end the connection with the fail status, and the heartbeat's time-out still fires while a
// write is stalled.

#include "tests/net/ConnectionFixture.h"
#include "tests/net/StalledPeer.h"

namespace net_connection_test {
namespace {

using namespace std::chrono_literals;

class StallTest : public ConnectionTest {
protected:
    void ConnectToStalledPeer() {
        tcp->Connect("127.0.0.1", peer.port());
        ASSERT_TRUE(PumpUntilStatusCount(1));
        ASSERT_EQ(recorder.Statuses()[0], "event_connection_succeed");
        ASSERT_TRUE(PumpUntil([&] { return peer.accepted(); }));
    }
    StalledPeer peer;
};

bool Holds(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

TEST_F(StallTest, WriteThatCannotFinishEndsTheConnectionAndThePumpKeepsRunning) {
    ConnectToStalledPeer();
    Engine::ClearLogError();
    const Bytes body(256 * 1024, 'x');
    int frames = 0;
    auto longest = 0ms;
    while (tcp->isConnected() && frames < 400) {
        Bytes copy = body;
        auto start = std::chrono::steady_clock::now();
        tcp->SendBytes(7000, copy);
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start));
        Solvane::Utils::TickManager::GetIns().Update(0.02f);  // the frame goes on
        ++frames;
    }
    EXPECT_FALSE(tcp->isConnected());
    ASSERT_TRUE(PumpUntilStatusCount(2));
    EXPECT_EQ(recorder.Statuses(),
              (std::vector<std::string>{"event_connection_succeed", "event_connection_fail"}));
    // The write gave up on its own (not because the peer went away at its safety close).
    EXPECT_TRUE(Holds(Engine::GetLogError(), "timed out")) << Engine::GetLogError();
    EXPECT_LT(longest,
              std::chrono::duration_cast<std::chrono::milliseconds>(StalledPeer::SAFETY_CLOSE));
}

TEST_F(StallTest, HeartbeatTimeOutFiresWhileAWriteIsStalled) {
    ConnectToStalledPeer();
    tcp->lastHeartBeatTime = engine::Clock::RealtimeMillis();  // as if a reply came now
    Engine::ClearLogError();

    // Far more than the socket buffers hold: this write stalls until something ends it.
    std::atomic<bool> writing{false};
    std::atomic<bool> written{false};
    std::thread sender([&] {
        Bytes big(8 * 1024 * 1024, 'y');
        writing = true;
        tcp->SendBytes(7001, big);
        written = true;
    });
    // More than the first beat's few bytes: the big write has begun and holds the write lock.
    ASSERT_TRUE(PumpUntil([&] { return writing && peer.Unread() > 1024; }));
    ASSERT_FALSE(written.load());

    clock->Advance(static_cast<double>(TcpGameClient::HEARTBEAT_TIMEOUT) / 1000.0 + 10.0);
    const bool failed = PumpUntilStatusCount(2);
    sender.join();
    ASSERT_TRUE(failed);
    EXPECT_EQ(recorder.Statuses()[1], "event_connection_fail");
    EXPECT_TRUE(Holds(Engine::GetLogError(), "heart beat time out")) << Engine::GetLogError();
}

}  // namespace
}  // namespace net_connection_test
