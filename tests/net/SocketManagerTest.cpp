// The script-side socket client against a loopback server, with its events reaching Lua
// listeners through the event hub.

#include "net/SocketManager.h"

#include <vector>

#include "tests/net/FrameServer.h"
#include "tests/net/ScriptNetFixture.h"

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

class SocketManagerTest : public ScriptNetTest {
protected:
    void SetUp() override {
        ScriptNetTest::SetUp();
        StartWith(kListeners);
    }
    void TearDown() override {
        SocketManager::instance()->Despose();
        ScriptNetTest::TearDown();
    }
    void ConnectToFrames() {
        Run("sm:Connect('127.0.0.1', " + std::to_string(frames.port()) + ")");
        ASSERT_TRUE(PumpUntilPrinted(1));
        ASSERT_EQ(Printed()[0], "@connect");
        ASSERT_TRUE(frames.WaitForAccepted(1));
    }
    FrameServer frames;
};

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
        ASSERT_TRUE(PumpUntilPrinted(expected.size()));
    }
    EXPECT_EQ(Printed(), expected);
}

TEST_F(SocketManagerTest, FrameAboveSixteenMebibytesClosesWithAnError) {
    ConnectToFrames();
    const Bytes head{1, 0, 0, 1, 0};  // 16 MiB + 1
    frames.Send(head);
    ASSERT_TRUE(PumpUntilPrinted(3));
    auto lines = Printed();
    EXPECT_EQ(lines[1], "@close");
    EXPECT_TRUE(lines[2].starts_with("@error frame length 16777217")) << lines[2];
    EXPECT_FALSE(SocketManager::instance()->hasClient());
    EXPECT_EQ(Logged(engine::LogKind::Error,
                     "Error: Connection was closed by the server -> frame length"),
              1u);
}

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
    ASSERT_TRUE(PumpUntil([&] { return frames.OpenClientCount() == 1; }));
}

TEST_F(SocketManagerTest, SendMessageWritesOneLengthPrefixedFrame) {
    Run("b = Core.Net.ByteBuffer() b:WriteInt(1) sm:SendMessage(b)");
    EXPECT_EQ(Logged(engine::LogKind::Error, "client.connected----->>false"), 1u);
    ConnectToFrames();
    Run("b = Core.Net.ByteBuffer() b:WriteInt(1) sm:SendMessage(b)");
    ASSERT_TRUE(frames.WaitForReceived(8));
    EXPECT_EQ(frames.Received(), (Bytes{4, 0, 0, 0, 1, 0, 0, 0}));
}

}  // namespace
