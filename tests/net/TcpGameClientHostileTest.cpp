// A hostile server: every malformed stream ends the connection with the fail status, and
// the host keeps running and connects again.

#include "net/GamePacket.h"
#include "tests/net/ConnectionFixture.h"

namespace net_connection_test {
namespace {

using Solvane::Net::GamePacket;
using StatusList = std::vector<std::string>;

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST_F(ConnectionTest, HostileFramesEndTheConnectionWithAFailure) {
    Bytes truncated = GameFrames::Deflate(Text("a body that will lose its tail"));
    truncated.resize(truncated.size() - 3);
    struct Case {
        const char* name;
        Bytes stream;
        bool goodFirst = false;  // a well-formed frame comes before the hostile one
    };
    const std::vector<Case> cases{
        {"length 0", GameFrames::Header(0, 5000, 1)},
        {"length 8", GameFrames::Header(8, 5000, 1)},
        {"negative length", GameFrames::Header(-1, 5000, 1)},
        {"one byte over 16 MiB", GameFrames::Header(GamePacket::MAX_LENGTH + 1, 5000, 1)},
        {"largest length field", GameFrames::Header(0x7FFFFFFF, 5000, 1)},
        {"flagged body that is no zlib stream",
         GameFrames::Flagged(5000, 1, Text("this is not deflated"))},
        {"truncated zlib stream", GameFrames::Flagged(5000, 1, truncated)},
        {"inflates above 16 MiB",
         GameFrames::Frame(5000, 1, Bytes(GamePacket::MAX_BODY + 1024, 0), true)},
        {"good frame, then a bad length",
         Join({GameFrames::Frame(5001, 1, Text("fine")), GameFrames::Header(3, 5000, 2)}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcpGameClient client;
        Recorder seen;
        seen.Attach(client);
        ConnectAndWait(client, server, [&] { return seen.Statuses().size() == 1; });

        ASSERT_TRUE(server.SendRaw(c.stream));
        ASSERT_TRUE(PumpUntil([&] { return seen.Statuses().size() == 2; }));
        EXPECT_EQ(seen.Statuses(),
                  (StatusList{"event_connection_succeed", "event_connection_fail"}));
        EXPECT_FALSE(client.isConnected());
        // A good packet ahead of the hostile frame arrives only if a frame pumped it before
        // the failure's Clear emptied the queue.
        const std::size_t before = seen.Packets().size();
        EXPECT_LE(before, c.goodFirst ? 1u : 0u);
        if (before == 1) {
            EXPECT_EQ(seen.Packets()[0], (Recorder::Packet{5001, Text("fine")}));
        }

        // Still running: the same connection connects again and exchanges a packet.
        ConnectAndWait(client, server, [&] { return seen.Statuses().size() == 3; });
        EXPECT_EQ(seen.Statuses()[2], "event_reconnection_succeed");
        client.SendString(5002, "still here");
        ASSERT_TRUE(PumpUntil([&] { return seen.Packets().size() == before + 1; }));
        EXPECT_EQ(seen.Packets().back(), (Recorder::Packet{5002, Text("still here")}));
    }
}

}  // namespace
}  // namespace net_connection_test
