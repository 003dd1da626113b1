// The script-side socket client against a loopback server, with its events reaching Lua
// listeners through the event hub.

#include "net/SocketManager.h"

#include <vector>

#include <climits>

#include "engine/Log.h"
#include "tests/net/FrameServer.h"
#include "tests/net/ScriptNetFixture.h"
#include "tests/net/StalledPeer.h"

namespace {

using namespace std::chrono_literals;
using Core::Manager::SocketManager;
using Lines = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Main records every socket event; data frames as their payload text.
const char* kListeners = R"(
function Main()
  sm = Core.Manager.SocketManager.instance
  sm:Init()
  local E = Core.Manager.EventManager
  E.AddListener(sm, 'SOCKET_CONNECT', nil, function() print('@connect') end)
  E.AddListener(sm, 'SOCKET_CLOSE', nil, function() print('@close') end)
  E.AddListener(sm, 'SOCKET_ERROR', nil, function(d) print('@error ' .. d[1]) end)
  E.AddListener(sm, 'SOCKET_DATA', nil, function(d) print('@data ' .. d[1]:ToBytes()) end)
end)";

// Every test starts with the Lua listeners running, so socket events turn into printed lines whose
// order and count can be compared.
class SocketManagerTest : public ScriptNetTest {
protected:
    void SetUp() override {
        ScriptNetTest::SetUp();
        StartWith(kListeners);
    }
    void TearDown() override {
        // Runs before the base TearDown, while the Lua host and the event hub are still up. The
        // manager is reached through a shared instance, so a connection left open would carry over
        // into the next test.
        SocketManager::instance()->Despose();
        ScriptNetTest::TearDown();
    }
    void ConnectToFrames() {
        Run("sm:Connect('127.0.0.1', " + std::to_string(frames.port()) + ")");
        ASSERT_TRUE(PumpUntilPrinted(1));
        ASSERT_EQ(Printed()[0], "@connect");
        // A TCP connect can finish before the other side calls accept, so "@connect" alone does
        // not mean that the server has a client to send to.
        ASSERT_TRUE(frames.WaitForAccepted(1));
    }
    // Destroyed with the fixture object, after TearDown, so the server outlives the manager's
    // connection to it.
    FrameServer frames;
};

// All eleven splits go over one connection, so the client must also end each round with no stray
// bytes. Both halves are non-empty here, because the cut runs from 1 to 11.
TEST_F(SocketManagerTest, FramesSplitAtEveryByteBoundaryDeliverTheSameMessages) {
    ConnectToFrames();
    const Bytes stream{3, 0, 0, 0, 'a', 'b', 'c', 1, 0, 0, 0, 'z'};
    Lines expected{"@connect"};
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        frames.Send(std::span(stream).first(cut));
        std::this_thread::sleep_for(5ms);  // most likely a read of its own
        frames.Send(std::span(stream).subspan(cut));
        expected.push_back("@data abc");
        expected.push_back("@data z");
        // Waits for both messages before the next cut. Otherwise bytes of two rounds could be read
        // together and the intended split would be lost.
        ASSERT_TRUE(PumpUntilPrinted(expected.size()));
    }
    EXPECT_EQ(Printed(), expected);
}

TEST_F(SocketManagerTest, FrameAboveSixteenMebibytesClosesWithAnError) {
    ConnectToFrames();
    const Bytes head{1, 0, 0, 1, 0};  // 16 MiB + 1
    frames.Send(head);
    // Three lines are the connect, then the close, then the error: the close event comes before
    // the one that gives the reason.
    ASSERT_TRUE(PumpUntilPrinted(3));
    auto lines = Printed();
    EXPECT_EQ(lines[1], "@close");
    EXPECT_TRUE(lines[2].starts_with("@error frame length 16777217")) << lines[2];
    EXPECT_FALSE(SocketManager::instance()->hasClient());
    EXPECT_EQ(Logged(engine::LogKind::Error,
                     "Error: Connection was closed by the server -> frame length"),
              1u);
}

// An orderly close by the server shows up as a read of zero bytes, which is where the "bytesRead <
// 1" text comes from. It is logged as an error and also sent to the listeners, after the close
// event.
TEST_F(SocketManagerTest, ServerCloseGivesCloseThenBytesReadError) {
    ConnectToFrames();
    frames.CloseClients();
    ASSERT_TRUE(PumpUntilPrinted(3));
    EXPECT_EQ(Printed(), (Lines{"@connect", "@close", "@error bytesRead < 1"}));
    EXPECT_EQ(Logged(engine::LogKind::Error,
                     "Error: Connection was closed by the server -> bytesRead < 1"),
              1u);
}

TEST_F(SocketManagerTest, SecondConnectClosesTheEarlierSocketFirst) {
    ConnectToFrames();
    Run("sm:Connect('127.0.0.1', " + std::to_string(frames.port()) + ")");
    ASSERT_TRUE(PumpUntilPrinted(3));
    ASSERT_TRUE(frames.WaitForAccepted(2));
    EXPECT_EQ(Printed(), (Lines{"@connect", "@close", "@connect"}));
    // The server notices the end of the old socket in its own time, so its count is polled instead
    // of checked once.
    ASSERT_TRUE(PumpUntil([&] { return frames.OpenClientCount() == 1; }));
}

TEST_F(SocketManagerTest, SendMessageWritesOneLengthPrefixedFrame) {
    // Not connected yet: the message is logged as an error and not queued. The exact comparison
    // below would show its bytes if they were sent later.
    Run("b = Core.Net.ByteBuffer() b:WriteInt(1) sm:SendMessage(b)");
    EXPECT_EQ(Logged(engine::LogKind::Error, "client.connected----->>false"), 1u);
    ConnectToFrames();
    // Builds a new buffer because SendMessage closes the one it is given, even when nothing is
    // sent.
    Run("b = Core.Net.ByteBuffer() b:WriteInt(1) sm:SendMessage(b)");
    ASSERT_TRUE(frames.WaitForReceived(8));
    // The payload is the four bytes of the int 1, so the frame is length 4 followed by 01 00 00
    // 00, eight bytes in all.
    EXPECT_EQ(frames.Received(), (Bytes{4, 0, 0, 0, 1, 0, 0, 0}));
}

// Each round reconnects, because a bad length closes the client. Printed lines are not reset
// between rounds: each adds connect, data, close and error, so the total grows by 4 and reaches
// 16.
TEST_F(SocketManagerTest, FramesAheadOfEveryHostileLengthInTheSameReadAreDelivered) {
    const std::vector<std::int32_t> hostile{-1, INT_MIN, 16 * 1024 * 1024 + 1, INT_MAX};
    Lines expected;
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(hostile[i]);
        Run("sm:Connect('127.0.0.1', " + std::to_string(frames.port()) + ")");
        expected.push_back("@connect");
        ASSERT_TRUE(PumpUntilPrinted(expected.size()));
        // The count of accepted clients covers the whole test, so round i waits for i + 1.
        ASSERT_TRUE(frames.WaitForAccepted(i + 1));
        Bytes stream{2, 0, 0, 0, 'o', 'k'};
        // Shifting the unsigned form gives the two's complement bytes, low byte first: -1 becomes
        // FF FF FF FF and 16777217 becomes 01 00 00 01.
        const auto bits = static_cast<std::uint32_t>(hostile[i]);
        for (int shift = 0; shift < 32; shift += 8)
            stream.push_back(static_cast<std::uint8_t>(bits >> shift));
        // A byte behind the length word, so that the word is not the end of the data read.
        stream.push_back(0);
        frames.Send(stream);  // one write: the good frame and the bad word arrive together
        expected.push_back("@data ok");
        expected.push_back("@close");
        expected.push_back("@error frame length " + std::to_string(hostile[i]) +
                           " outside 0..16777216");
        ASSERT_TRUE(PumpUntilPrinted(expected.size()));
        EXPECT_EQ(Printed(), expected);
        EXPECT_FALSE(SocketManager::instance()->hasClient());
    }
}

// The peer never reads and has a small receive buffer, so the 8 MiB write can only go out in part.
// The client must then give up with a timeout and close, since a half-written frame would leave
// the stream out of step.
TEST_F(SocketManagerTest, WriteThatOnlyPartlyGoesOutClosesWithItsError) {
    StalledPeer peer;
    Run("sm:Connect('127.0.0.1', " + std::to_string(peer.port()) + ")");
    ASSERT_TRUE(PumpUntilPrinted(1));
    ASSERT_TRUE(PumpUntil([&] { return peer.accepted(); }));
    // Far more than the socket buffers take while the peer reads nothing.
    Run("b = Core.Net.ByteBuffer() b:WriteBytes(string.rep('x', 8 * 1024 * 1024)) "
        "sm:SendMessage(b)");
    // Gives up after the pump's 10 s limit, so a write that never times out fails the test.
    ASSERT_TRUE(PumpUntilPrinted(3));
    EXPECT_EQ(Printed(), (Lines{"@connect", "@close", "@error Connection timed out"}));
    EXPECT_FALSE(SocketManager::instance()->hasClient());
    EXPECT_EQ(
        Logged(engine::LogKind::Error, "Error: SocketManager._OnWrite -> Connection timed out"),
        1u);
}

// A port outside the valid range fails before any connection exists. Listeners get only the close
// event, and the reason goes to the log alone.
TEST_F(SocketManagerTest, OutOfRangePortClosesAndLogsWithoutAnErrorEvent) {
    for (const char* port : {"70000", "-1"}) {
        SCOPED_TRACE(port);
        engine::Log::ClearCapture();
        // Lines from the earlier port stay in Printed(), so only those after this position belong
        // to the current one.
        const std::size_t before = Printed().size();
        Run(std::string("sm:Connect('127.0.0.1', ") + port + ")");
        // Pumps for a fixed time because the absence of an "@error" line cannot be waited for.
        PumpFor(100ms);
        Lines printed = Printed();
        EXPECT_EQ(Lines(printed.begin() + static_cast<std::ptrdiff_t>(before), printed.end()),
                  (Lines{"@close"}));
        EXPECT_EQ(Logged(engine::LogKind::Error, std::string("port out of range: ") + port), 1u);
        EXPECT_FALSE(SocketManager::instance()->hasClient());
    }
}

TEST_F(SocketManagerTest, ClientIsTheConnectionOrNil) {
    Run("before = sm.client == nil");
    EXPECT_EQ(Global<bool>("before"), true);
    ConnectToFrames();
    Run("during = sm.client ~= nil and sm.client.Connected");
    EXPECT_EQ(Global<bool>("during"), true);
    // Close and the check run in one script with no pump between them, so the client must be gone
    // as soon as Close returns, not when the close event is delivered.
    Run("sm:Close() after = sm.client == nil");
    EXPECT_EQ(Global<bool>("after"), true);
}

// The buffer held four bytes before the call and gives none after it. Scripts must therefore not
// reuse a buffer after SendMessage, whether or not it was sent.
TEST_F(SocketManagerTest, SendMessageWhileNotConnectedClosesTheGivenBufferAnyway) {
    Run("b = Core.Net.ByteBuffer() b:WriteInt(1) sm:SendMessage(b) left = #b:ToBytes()");
    EXPECT_EQ(Logged(engine::LogKind::Error, "client.connected----->>false"), 1u);
    EXPECT_EQ(Global<int>("left"), 0);
}

TEST_F(SocketManagerTest, PrintBytesLogsTheWholeReadBufferInHex) {
    ConnectToFrames();
    frames.Send(Bytes{3, 0, 0, 0, 'a', 'b', 'c'});
    ASSERT_TRUE(PumpUntilPrinted(2));
    // Drops earlier log entries so that the dump is the only one captured.
    engine::Log::ClearCapture();
    SocketManager::instance()->_PrintBytes();
    auto captured = engine::Log::Captured();
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0].kind, engine::LogKind::Error);
    const std::string& hex = captured[0].text;
    // Two hex digits for each byte of the whole read buffer, not just the bytes last read. The
    // seven-byte frame takes the first 14 digits and is still there after delivery; the rest is
    // zeros because nothing else was read.
    ASSERT_EQ(hex.size(), 2u * SocketManager::MAX_READ);
    EXPECT_EQ(hex.substr(0, 14), "03000000616263");
    EXPECT_EQ(hex.find_first_not_of('0', 14), std::string::npos);
}

}  // namespace
