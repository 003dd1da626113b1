/*
 * Runs a scriptable TCP server with one accept thread and one reader thread per connection. A
 * reader polls its socket and feeds what it gets to a framer, which hands packets through a sink
 * to OnPacket; the answers gather in the sink and leave in one write. mutex_ guards the settings,
 * the records and the client list, while each client's own lock guards its writes and the closing
 * of its socket. The threads announce progress through Changed(), which wakes the Wait methods to
 * test their counts again.
 */
#include "tools/gameserver/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

#include "host/core/Logger.h"
#include "net/GamePacket.h"
#include "net/IPacketSink.h"
#include "net/StampFilter.h"
#include "net/TcpBuffer.h"
#include "tools/gameserver/GameFrames.h"

namespace Solvane::Tools {

namespace {

// A stop request doesn't interrupt poll, so this timeout bounds how long an idle loop takes to
// notice one.
constexpr int kPollMillis = 50;

std::string ErrorText() {
    return std::generic_category().message(errno);
}

}  // namespace

// Shared by the client list, the reader's lambda and whoever is sending, so a sender can keep
// using it after mutex_ is released.
struct GameServer::Client {
    explicit Client(int socket) : fd(socket) {}
    const int fd;
    std::mutex writeMutex;  // writes, shutdown and close of fd
    bool closed = false;    // under writeMutex; only the reader closes fd
    // Atomic because it is tested under mutex_ but cleared without that lock.
    std::atomic<bool> open{true};
    std::jthread reader;
};

// Hands the packets the framer takes from one client to the server.
class GameServer::ClientSink : public Solvane::Net::IPacketSink {
public:
    ClientSink(GameServer& server, Client& client) : server_(server), client_(client) {}
    void EnqueueEvent(std::int32_t cmd, std::int32_t stamp, std::optional<Bytes> body) override {
        Bytes answer = server_.OnPacket(cmd, stamp, std::move(body));
        answers.insert(answers.end(), answer.begin(), answer.end());
    }
    // The answers to one read's packets go out in one write, in packet order.
    void Flush() {
        if (!answers.empty()) {
            Write(client_, answers);
            answers.clear();
        }
    }
    Bytes answers;

private:
    GameServer& server_;
    Client& client_;
};

GameServer::GameServer(std::string host) : host_(std::move(host)) {}

// Stop must run before the members go: mutex_ is declared after acceptThread_ and so is destroyed
// first, while a running thread would still lock it.
GameServer::~GameServer() {
    Stop();
}

// A second call while listening returns true and ignores its port. The address is parsed before
// the socket is made, so those failures have nothing to close.
bool GameServer::Start(std::uint16_t port) {
    if (listenFd_ >= 0) {
        return true;
    }
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = host_.find(':') != std::string::npos ? AF_INET6 : AF_INET;
    if (family == AF_INET6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
        if (::inet_pton(AF_INET6, host_.c_str(), &v6->sin6_addr) != 1) {
            Logger::LogError("GameServer: {0} is not a numeric IPv6 address", host_);
            return false;
        }
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof(sockaddr_in);
        if (::inet_pton(AF_INET, host_.c_str(), &v4->sin_addr) != 1) {
            Logger::LogError("GameServer: {0} is not a numeric IPv4 address", host_);
            return false;
        }
    }
    int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Logger::LogError("GameServer: cannot make a socket: {0}", ErrorText());
        return false;
    }
    // Lets a restarted server bind its old port while earlier connections are still in TIME_WAIT.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0) {
        // ErrorText reads errno, so the log has to come before close, which may overwrite it.
        Logger::LogError("GameServer: cannot listen on {0} port {1}: {2}", host_, port,
                         ErrorText());
        ::close(fd);
        return false;
    }
    // With port 0 the kernel chose the port at bind, so the real one is read back. length is reset
    // because getsockname takes the buffer's size in it.
    length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // Set before the thread starts, because AcceptLoop reads it without a lock.
    listenFd_ = fd;
    acceptThread_ = std::jthread([this](std::stop_token stop) { AcceptLoop(stop); });
    return true;
}

// The accept thread is joined first, so no client can be added after the list is taken. The counts
// and recorded packets survive and can still be read afterwards. A second call finds nothing left
// to close.
void GameServer::Stop() {
    if (acceptThread_.joinable()) {
        acceptThread_.request_stop();
        acceptThread_.join();
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
    std::vector<std::shared_ptr<Client>> clients;
    {
        std::lock_guard lock(mutex_);
        // The list is taken out under the lock and joined outside it: readers lock mutex_ on their
        // way out, so joining while holding it would deadlock.
        clients.swap(clients_);
    }
    for (auto& client : clients) {
        client->reader.request_stop();
        {
            // shutdown wakes the reader but leaves the close to it. The closed test keeps this
            // from hitting a descriptor number that has since been reused. The lock ends before
            // the join because the reader needs it to close the socket.
            std::lock_guard write(client->writeMutex);
            if (!client->closed) {
                ::shutdown(client->fd, SHUT_RDWR);
            }
        }
        if (client->reader.joinable()) {
            client->reader.join();
        }
    }
    Changed();
}

void GameServer::AcceptLoop(std::stop_token stop) {
    while (!stop.stop_requested()) {
        pollfd entry{listenFd_, POLLIN, 0};
        int ready = ::poll(&entry, 1, kPollMillis);
        // A timeout and a poll error both lead back to the stop test.
        if (ready <= 0) {
            continue;
        }
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        auto client = std::make_shared<Client>(fd);
        Bytes greeting;
        {
            // Copied under the lock but sent after it, so a slow client can't hold up the rest of
            // the server.
            std::lock_guard lock(mutex_);
            for (const Bytes& frame : greeting_) {
                greeting.insert(greeting.end(), frame.begin(), frame.end());
            }
        }
        // Sent before the reader starts and before the client is listed, so neither an echo nor
        // SendRaw can get ahead of the greeting.
        if (!greeting.empty()) {
            Write(*client, greeting);
        }
        client->reader = std::jthread(
            [this, client](std::stop_token readerStop) { ReadLoop(client, readerStop); });
        {
            // The client and the count change together, so once WaitForAccepted succeeds the new
            // client is already in the list.
            std::lock_guard lock(mutex_);
            clients_.push_back(client);
            ++accepted_;
        }
        Changed();
    }
}

void GameServer::ReadLoop(const std::shared_ptr<Client>& client, std::stop_token stop) {
    // The filter, sink and framer are made once per connection, so clients share none of them.
    Solvane::Net::StampFilter stamps;
    ClientSink sink(*this, *client);
    Solvane::Net::TcpBuffer framer(sink, stamps);
    Bytes chunk(Solvane::Net::TcpBuffer::MAX_RECEIVE);
    while (!stop.stop_requested()) {
        pollfd entry{client->fd, POLLIN, 0};
        int ready = ::poll(&entry, 1, kPollMillis);
        if (ready == 0 || (ready < 0 && errno == EINTR)) {
            continue;
        }
        if (ready < 0) {
            break;
        }
        // A hang-up or socket error also makes poll return a positive count; recv then tells it
        // apart from data.
        ssize_t got = ::recv(client->fd, chunk.data(), chunk.size(), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;  // end of stream or a broken connection
        }
        auto fed = framer.Feed(std::span(chunk.data(), static_cast<std::size_t>(got)));
        // Flushed before the result is checked, so packets handed over ahead of a framing error
        // still get their answers.
        sink.Flush();
        if (!fed.ok()) {
            Logger::LogError("GameServer: dropping a client: {0}", fed.message);
            std::lock_guard lock(mutex_);
            ++framingFailures_;
            break;
        }
    }
    {
        // Marking and closing are one step under the lock. Otherwise a writer could pass the
        // closed test and then send on a descriptor that is already gone.
        std::lock_guard write(client->writeMutex);
        client->closed = true;
        ::close(client->fd);
    }
    // Until this is cleared NewestOpenClient may still pick the client, but the write then sees
    // closed and returns false.
    client->open = false;
    Changed();
}

// Runs on the reader's thread and only builds the answer; sending is left to the sink, outside
// mutex_. Heartbeats are counted and other packets recorded even when the server is silent.
Bytes GameServer::OnPacket(std::int32_t cmd, std::int32_t stamp, std::optional<Bytes> body) {
    Bytes answer;
    {
        std::lock_guard lock(mutex_);
        if (cmd == Solvane::Net::GamePacket::HEARTBEAT_CMD) {
            ++heartbeats_;
            if (answerHeartbeats_ && !silent_) {
                answer = GameFrames::HeartbeatReply();
            }
        } else {
            received_.push_back({cmd, stamp, body});
            if (!silent_) {
                // A scripted reply wins over the echo even when its list is empty, so SetReply(7,
                // {}) makes command 7 go unanswered. Heartbeats don't reach this lookup.
                if (auto scripted = replies_.find(cmd); scripted != replies_.end()) {
                    for (const Bytes& frame : scripted->second) {
                        answer.insert(answer.end(), frame.begin(), frame.end());
                    }
                } else if (echo_) {
                    answer = body ? GameFrames::Frame(cmd, stamp, *body)
                                  : GameFrames::NoBody(cmd, stamp);
                }
            }
        }
    }
    // Called after the block has released mutex_, which Changed locks itself.
    Changed();
    return answer;
}

bool GameServer::Write(Client& client, std::span<const std::uint8_t> bytes) {
    std::lock_guard write(client.writeMutex);
    return WriteHeld(client, bytes);
}

// send may take only part of the bytes: if 4 of 10 go out, done becomes 4 and the next call offers
// the other 6. An empty span succeeds without sending unless the client is closed.
bool GameServer::WriteHeld(Client& client, std::span<const std::uint8_t> bytes) {
    if (client.closed) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        ssize_t wrote = ::send(client.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::shared_ptr<GameServer::Client> GameServer::NewestOpenClient() const {
    std::lock_guard lock(mutex_);
    // Clients are appended as they are accepted and stay listed until Stop, so the search runs
    // from the back and skips closed ones.
    for (auto it = clients_.rbegin(); it != clients_.rend(); ++it) {
        if ((*it)->open) {
            return *it;
        }
    }
    return nullptr;
}

bool GameServer::SendRaw(std::span<const std::uint8_t> bytes) {
    std::shared_ptr<Client> client = NewestOpenClient();
    return client && Write(*client, bytes);
}

bool GameServer::SendSplit(std::span<const std::uint8_t> bytes, std::span<const std::size_t> cuts,
                           std::chrono::milliseconds pause) {
    std::shared_ptr<Client> client = NewestOpenClient();
    if (!client) {
        return false;
    }
    // The lock is held across the pauses, so no reply lands between the pieces.
    std::lock_guard write(client->writeMutex);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        // Cuts of 3 and 7 in 10 bytes give pieces of 3, 4 and 3. A cut that goes backwards or past
        // the end is clamped, which gives an empty piece but still a pause.
        cut = std::clamp(cut, from, bytes.size());
        if (!WriteHeld(*client, bytes.subspan(from, cut - from))) {
            return false;
        }
        from = cut;
        std::this_thread::sleep_for(pause);
    }
    return WriteHeld(*client, bytes.subspan(from));
}

void GameServer::CloseClients() {
    std::vector<std::shared_ptr<Client>> clients;
    {
        std::lock_guard lock(mutex_);
        // Copied, not swapped out, because Stop still has to find and join these readers.
        clients = clients_;
    }
    for (auto& client : clients) {
        std::lock_guard write(client->writeMutex);
        // Only the sending side is shut, so the reader goes on receiving until the peer closes
        // too.
        if (!client->closed) {
            ::shutdown(client->fd, SHUT_WR);
        }
    }
}

void GameServer::SetAnswerHeartbeats(bool answer) {
    std::lock_guard lock(mutex_);
    answerHeartbeats_ = answer;
}

void GameServer::SetEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

void GameServer::SetSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void GameServer::SetGreeting(std::vector<Bytes> frames) {
    std::lock_guard lock(mutex_);
    // Affects clients accepted from now on; those already greeted get nothing more.
    greeting_ = std::move(frames);
}

void GameServer::SetReply(std::int32_t cmd, std::vector<Bytes> frames) {
    std::lock_guard lock(mutex_);
    replies_[cmd] = std::move(frames);
}

std::vector<GameServer::Packet> GameServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t GameServer::ReceivedCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

std::size_t GameServer::HeartbeatCount() const {
    std::lock_guard lock(mutex_);
    return heartbeats_;
}

std::size_t GameServer::AcceptedCount() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

std::size_t GameServer::OpenClientCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        clients_.begin(), clients_.end(), [](const auto& client) { return client->open.load(); }));
}

std::size_t GameServer::FramingFailureCount() const {
    std::lock_guard lock(mutex_);
    return framingFailures_;
}

// Leaves the other counts alone. WaitForPackets counts from zero again afterwards.
void GameServer::ClearReceived() {
    std::lock_guard lock(mutex_);
    received_.clear();
}

// done runs with mutex_ held, so it must read the members directly; calling ReceivedCount() there
// would lock the mutex twice. It is tested before the first wait, and its last result is returned
// when the limit passes.
bool GameServer::WaitUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, done);
}

// The caller must not hold mutex_. Taking it matters for open, which changes outside it: without
// the lock a notification could fall between a waiter's test and its sleep.
void GameServer::Changed() {
    { std::lock_guard lock(mutex_); }  // a waiter is either waiting or has not tested yet
    changed_.notify_all();
}

bool GameServer::WaitForPackets(std::size_t n, std::chrono::milliseconds limit) const {
    return WaitUntil([&] { return received_.size() >= n; }, limit);
}

bool GameServer::WaitForHeartbeats(std::size_t n, std::chrono::milliseconds limit) const {
    return WaitUntil([&] { return heartbeats_ >= n; }, limit);
}

bool GameServer::WaitForAccepted(std::size_t n, std::chrono::milliseconds limit) const {
    return WaitUntil([&] { return accepted_ >= n; }, limit);
}

bool GameServer::WaitForOpenClients(std::size_t n, std::chrono::milliseconds limit) const {
    return WaitUntil(
        [&] {
            // Tests for equality, so it can wait for clients to leave as well as arrive, for
            // instance with n = 0.
            return static_cast<std::size_t>(
                       std::count_if(clients_.begin(), clients_.end(),
                                     [](const auto& client) { return client->open.load(); })) == n;
        },
        limit);
}

}  // namespace Solvane::Tools
