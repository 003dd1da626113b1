// TcpBuffer::TryGetSocketData over a real loopback TCP connection.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PacketRecorder.h"
#include "net/TcpBuffer.h"

namespace {

using net_test::Packet;
using net_test::ServerFrame;
using net_test::Text;
using Solvane::Net::Bytes;
using Solvane::Net::GamePacket;
using Solvane::Net::TcpBuffer;
using Status = TcpBuffer::Status;

// Owns one file descriptor and closes it once. Copying is disabled because two owners would both
// close the same number, which by then might belong to another socket.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void Reset() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        // Marks the descriptor as gone, so a second Reset or the destructor does nothing.
        fd_ = -1;
    }

private:
    int fd_;
};

// A connected pair on 127.0.0.1 with an ephemeral port: `server` writes, `client` reads.
class LoopbackTest : public ::testing::Test {
protected:
    // Builds both ends in a single thread. This works because the kernel completes the handshake
    // through the listen queue, so connect returns before accept is called. The listener closes
    // when SetUp ends, which leaves the accepted pair connected.
    void SetUp() override {
        Descriptor listener(::socket(AF_INET, SOCK_STREAM, 0));
        ASSERT_GE(listener.get(), 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)),
                  0);
        ASSERT_EQ(::listen(listener.get(), 1), 0);
        socklen_t size = sizeof(address);
        // The port was left at 0 for the system to choose, so the real one has to be read back
        // before connecting.
        ASSERT_EQ(::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size), 0);
        client = std::make_unique<Descriptor>(::socket(AF_INET, SOCK_STREAM, 0));
        // Set before connect, because TCP settles its window scaling during the handshake and a
        // larger buffer set later may not be fully used.
        int receive = TcpBuffer::MAX_RECEIVE;
        ::setsockopt(client->get(), SOL_SOCKET, SO_RCVBUF, &receive, sizeof(receive));
        ASSERT_EQ(::connect(client->get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)),
                  0);
        server = std::make_unique<Descriptor>(::accept(listener.get(), nullptr, nullptr));
        ASSERT_GE(server->get(), 0);
    }

    // Only for data small enough for the socket buffers: the send blocks, and the same thread does
    // the reading. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a signal
    // that ends the process.
    void Send(const Bytes& bytes) {
        ASSERT_EQ(::send(server->get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }

    // Polls like the receive loop does until the sink holds `count` packets.
    void ReceiveUntil(std::size_t count) {
        // Gives up after 2000 passes with a pause of about 1 ms each. The count is the total since
        // the test began, not the number of new packets.
        for (int pass = 0; pass < 2000 && sink.packets.size() < count; ++pass) {
            ASSERT_TRUE(buffer.TryGetSocketData(client->get()).ok());
            if (sink.packets.size() < count) {
                ::usleep(1000);
            }
        }
        ASSERT_EQ(sink.packets.size(), count);
    }

    std::unique_ptr<Descriptor> client;
    std::unique_ptr<Descriptor> server;
    net_test::PacketRecorder sink;
    Solvane::Net::StampFilter stamps;
    // Declared after sink and stamps because members are built in that order and its initialiser
    // uses both.
    TcpBuffer buffer{sink, stamps};
};

// The call must return at once when no data waits. The tests read and write in one thread, so a
// blocking read would hang them.
TEST_F(LoopbackTest, NothingWaitingIsNotAnError) {
    EXPECT_TRUE(buffer.TryGetSocketData(client->get()).ok());
    EXPECT_TRUE(sink.packets.empty());
}

TEST_F(LoopbackTest, FramesSplitAcrossWritesAndJoinedInOneWriteArrive) {
    Bytes stream = net_test::Concat({ServerFrame(1, 1, Text("one")), ServerFrame(2, 1, Text("two")),
                                     ServerFrame(3, 1, Text(std::string(1000, 'x')), true)});
    Send(Bytes(stream.begin(), stream.begin() + 5));  // inside the first header
    ASSERT_TRUE(buffer.TryGetSocketData(client->get()).ok());
    EXPECT_TRUE(sink.packets.empty());
    Send(Bytes(stream.begin() + 5, stream.begin() + 20));  // inside the second frame
    // The first 20 bytes complete frame 1 but not frame 2, whose beginning has to be kept until
    // the next write brings its end together with all of frame 3.
    ReceiveUntil(1);
    Send(Bytes(stream.begin() + 20, stream.end()));
    ReceiveUntil(3);
    EXPECT_EQ(sink.packets,
              (std::vector<Packet>{
                  {1, 1, Text("one")}, {2, 1, Text("two")}, {3, 1, Text(std::string(1000, 'x'))}}));
}

// Sending and receiving take turns in one thread, as a 3 MiB frame may not fit in the socket
// buffers and a blocking send would then wait for a reader that never runs.
TEST_F(LoopbackTest, ABodyLargerThanTheReceiveBufferIsReadInPieces) {
    Bytes body(3 * 1024 * 1024);
    for (std::size_t i = 0; i < body.size(); ++i) {
        body[i] = static_cast<std::uint8_t>(i * 7);
    }
    Bytes frame = ServerFrame(9, 4, body);
    std::size_t sent = 0;
    for (int pass = 0; pass < 100000 && sink.packets.empty(); ++pass) {
        if (sent < frame.size()) {
            ssize_t wrote = ::send(server->get(), frame.data() + sent, frame.size() - sent,
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
            // A full buffer gives -1, which is passed over here; the next pass goes on from the
            // same offset once the receiver has made room.
            if (wrote > 0) {
                sent += static_cast<std::size_t>(wrote);
            }
        }
        ASSERT_TRUE(buffer.TryGetSocketData(client->get()).ok());
    }
    ASSERT_EQ(sink.packets.size(), 1u);
    EXPECT_EQ(sink.packets[0], (Packet{9, 4, body}));
}

// The server closes right after sending, so data and close may both be waiting at the first read.
// The packet must still be delivered, and the close counts as an ordinary end, not as a framing
// failure.
TEST_F(LoopbackTest, AnOrderlyCloseIsReportedAfterTheLastPackets) {
    Send(ServerFrame(5, 1, Text("last words")));
    server->Reset();
    TcpBuffer::Result result;
    for (int pass = 0; pass < 2000 && result.ok(); ++pass) {
        result = buffer.TryGetSocketData(client->get());
    }
    EXPECT_EQ(result.status, Status::PeerClosed);
    EXPECT_FALSE(result.IsFramingFailure());
    EXPECT_EQ(sink.packets, (std::vector<Packet>{{5, 1, Text("last words")}}));
}

TEST_F(LoopbackTest, AHostileLengthFromTheSocketIsAFramingFailure) {
    // Only a header is sent, with a length one above the maximum, so the refusal has to come from
    // the length alone without waiting for a body.
    Send(net_test::RawHeader(GamePacket::MAX_LENGTH + 1, 6, 1));
    TcpBuffer::Result result;
    for (int pass = 0; pass < 2000 && result.ok(); ++pass) {
        result = buffer.TryGetSocketData(client->get());
    }
    EXPECT_EQ(result.status, Status::BadLength);
    EXPECT_TRUE(sink.packets.empty());
}

TEST(TcpBufferSocket, AClosedDescriptorIsASocketError) {
    net_test::PacketRecorder sink;
    Solvane::Net::StampFilter stamps;
    TcpBuffer buffer(sink, stamps);
    // Opening and closing a socket gives a number that was valid a moment ago but now refers to
    // nothing, so the read fails with a system error. It must come back as a status with a
    // message, distinct from a close by the peer.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ::close(fd);
    TcpBuffer::Result result = buffer.TryGetSocketData(fd);
    EXPECT_EQ(result.status, Status::SocketError);
    EXPECT_FALSE(result.message.empty());
}

}  // namespace
