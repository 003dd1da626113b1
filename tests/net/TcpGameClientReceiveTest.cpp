// What the receive thread takes from the server reaches the main thread: split and
// batched frames, stale stamps, compressed and large bodies, heartbeat replies.

#include <cstdio>

#include "tests/net/ConnectionFixture.h"

namespace net_connection_test {
namespace {

using namespace std::chrono_literals;
using Packets = std::vector<Recorder::Packet>;

// Forty frames with a body and twelve without are each sent in two pieces, then compared with the
// expected list as a whole, so a lost, doubled or reordered packet fails the test as surely as a
// damaged one.
TEST_F(ConnectionTest, FramesSplitAtEveryByteBoundaryDeliverTheSamePackets) {
    ConnectToServer(*tcp);
    Packets expected;
    std::vector<Bytes> frames;
    // The %02d padding keeps each body at eight bytes ("piece-01" to "piece-40"), so these frames
    // share one length and the cut below moves on by one byte from frame to frame.
    for (std::int32_t stamp = 1; stamp <= 40; ++stamp) {
        char body[16];
        std::snprintf(body, sizeof(body), "piece-%02d", stamp);
        frames.push_back(GameFrames::Frame(2000, stamp, Text(body)));
        expected.push_back({2000, Text(body)});
    }
    // Stamps start again at 1 under a new command. That is no stale stamp, since stamps are
    // compared within one command.
    for (std::int32_t stamp = 1; stamp <= 12; ++stamp) {
        frames.push_back(GameFrames::NoBody(2001, stamp));
        expected.push_back({2001, std::nullopt});
    }
    // Frame i is cut after byte i % its length (1 .. length - 1), with a pause longer than
    // the receive poll in between, so every boundary is met.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The cut stays between 1 and length - 1, so neither piece is empty. With a 20-byte frame,
        // i = 18 cuts after byte 19 and i = 19 wraps round to byte 1.
        std::size_t cut = 1 + i % (frames[i].size() - 1);
        std::size_t cuts[] = {cut};
        ASSERT_TRUE(server.SendSplit(frames[i], cuts, 30ms))
            << i << " open=" << server.OpenClientCount() << " accepted=" << server.AcceptedCount()
            << " connected=" << tcp->isConnected() << " statuses=" << recorder.Statuses().size()
            << " log=" << Engine::GetLogError();
    }
    ASSERT_TRUE(PumpUntilPacketCount(expected.size()));
    EXPECT_EQ(recorder.Packets(), expected);
}

TEST_F(ConnectionTest, SeveralFramesInOneReadArriveInOrder) {
    ConnectToServer(*tcp);
    Bytes large(3000, 0x5A);
    Bytes stream;
    for (const Bytes& frame :
         {GameFrames::Frame(10, 1, Text("a")), GameFrames::NoBody(11, 1),
          GameFrames::Frame(12, 1, large), GameFrames::Frame(13, 1, Text("zz"), true)}) {
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // TCP keeps no message boundaries, so after this single send the receiver has to find where
    // each frame ends by itself, including the one without a body and the compressed last one.
    ASSERT_TRUE(server.SendRaw(stream));
    ASSERT_TRUE(PumpUntilPacketCount(4));
    EXPECT_EQ(recorder.Packets(),
              (Packets{{10, Text("a")}, {11, std::nullopt}, {12, large}, {13, Text("zz")}}));
}

// Stamp 6 arrives after 7 and is dropped, while the second 7 is delivered: only a lower stamp
// counts as stale, an equal one does not. The 3001 packet at the end proves that the dropped
// frame's bytes were consumed, because otherwise reading would go on from the wrong place.
TEST_F(ConnectionTest, StaleStampIsDroppedAndItsBytesConsumed) {
    ConnectToServer(*tcp);
    Bytes stream;
    for (const Bytes& frame :
         {GameFrames::Frame(3000, 5, Text("five")), GameFrames::Frame(3000, 7, Text("seven")),
          GameFrames::Frame(3000, 6, Text("six")), GameFrames::Frame(3000, 7, Text("seven again")),
          GameFrames::Frame(3001, 1, Text("after"))}) {
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(server.SendRaw(stream));
    ASSERT_TRUE(PumpUntilPacketCount(4));
    // Four packets already satisfy the wait above, so this extra pumping gives a wrongly delivered
    // fifth one time to show up.
    PumpFor(100ms);
    EXPECT_EQ(recorder.Packets(), (Packets{{3000, Text("five")},
                                           {3000, Text("seven")},
                                           {3000, Text("seven again")},
                                           {3001, Text("after")}}));
}

TEST_F(ConnectionTest, CompressedAndLargeBodiesArriveWhole) {
    ConnectToServer(*tcp);
    Bytes pattern;
    for (int i = 0; i < 200000; ++i) {
        // The index runs from 0 to 6, so the literal's terminating null never gets into the
        // pattern.
        pattern.push_back(static_cast<std::uint8_t>("solvane"[i % 7]));
    }
    Bytes noisy;
    std::uint32_t state = 12345;
    for (int i = 0; i < 300000; ++i) {
        // Unsigned arithmetic wraps, which is well defined, and the fixed seed yields the same
        // bytes on each run. Taking the top byte gives data with little for a compressor to find.
        state = state * 1664525u + 1013904223u;
        noisy.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    struct Case {
        const char* name;
        Bytes body;
        bool compress;
    };
    const std::vector<Case> cases{
        {"short text, compressed", Text("twenty a: aaaaaaaaaaaaaaaaaaaa"), true},
        {"200 KB inflated from a small frame", pattern, true},
        {"incompressible, compressed", Bytes(noisy.begin(), noisy.begin() + 10000), true},
        {"300 KB plain, larger than the receive buffer", noisy, false},
    };
    // The cases share command 4000, so their stamps must not fall; a lower one would be dropped as
    // stale and the wait below would run out.
    std::int32_t stamp = 1;
    for (const Case& c : cases) {
        ASSERT_TRUE(server.SendRaw(GameFrames::Frame(4000, stamp++, c.body, c.compress)));
    }
    ASSERT_TRUE(PumpUntilPacketCount(cases.size()));
    auto packets = recorder.Packets();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(packets[i].body, cases[i].body) << cases[i].name;
    }
}

TEST_F(ConnectionTest, HeartbeatReplyRefreshesItsTimeAndHoldsLaterEventsForAFrame) {
    server.SetAnswerHeartbeats(false);  // only the reply sent below
    ConnectToServer(*tcp);
    EXPECT_EQ(tcp->lastHeartBeatTime.load(), 0);

    Bytes stream = GameFrames::HeartbeatReply();
    Bytes behind = GameFrames::Frame(4100, 1, Text("behind"));
    stream.insert(stream.end(), behind.begin(), behind.end());
    ASSERT_TRUE(server.SendRaw(stream));
    auto deadline = std::chrono::steady_clock::now() + 10s;
    // This loop only sleeps and never ticks, so both events gather in the queue. Ticking here
    // could handle the reply before the packet behind it had arrived, and the one-frame hold would
    // go untested.
    while (tcp->PendingEventCount() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(tcp->PendingEventCount(), 2u);

    Solvane::Utils::TickManager::GetIns().Update(0.02f);
    // Exact equality works because the fixture's clock moves only when a test advances it.
    EXPECT_EQ(tcp->lastHeartBeatTime.load(), engine::Clock::RealtimeMillis());
    EXPECT_TRUE(recorder.Packets().empty());  // the packet behind waits a frame

    Solvane::Utils::TickManager::GetIns().Update(0.02f);
    EXPECT_EQ(recorder.Packets(), (Packets{{4100, Text("behind")}}));  // never cmd 266
}

}  // namespace
}  // namespace net_connection_test

namespace net_connection_test {
namespace {

// The event type is the command in hexadecimal, so 0x1234 is heard as "1234" and not as 4660. The
// "after 0" part shows the order: the recorder had no packet yet when the listener ran.
TEST_F(ConnectionTest, DataPacketListenersSeeTheEventBeforeTheCallback) {
    std::vector<std::string> seen;
    auto listener =
        Solvane::Events::EventDispatcher::OnEventHandler::Make([&](Solvane::Events::Event& event) {
            seen.push_back("listener " + event.type + " after " +
                           std::to_string(recorder.Packets().size()));
        });
    tcp->AddDataPacketListener(0x1234, listener);
    ConnectToServer(*tcp);
    tcp->SendString(0x1234, "heard");
    tcp->SendString(0x1235, "not heard");
    ASSERT_TRUE(PumpUntilPacketCount(2));
    EXPECT_EQ(seen, std::vector<std::string>{"listener 1234 after 0"});

    // Removal takes the same handler object that was added. The third packet still reaches the
    // recorder, so an unchanged seen list means the listener is gone, not that nothing arrived.
    tcp->RemoveDataPacketListener(0x1234, listener);
    tcp->SendString(0x1234, "removed");
    ASSERT_TRUE(PumpUntilPacketCount(3));
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace net_connection_test
