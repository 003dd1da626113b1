/*
 * Runs one script-facing TCP connection at a time and turns what happens on it into events.
 * _Connect makes a Connection and starts its thread, where Run resolves, connects and reads, and
 * _OnReceive cuts the bytes into frames. A connection ends either through StopClient, called from
 * outside, or through FailFromSocket on its own thread. Both take client_ under lock_, and
 * whichever gets it first closes the socket, so an ending is reported once. Threads that ended
 * themselves wait in retired_ until JoinRetired collects them.
 */
#include "net/SocketManager.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "engine/Log.h"
#include "host/script/EventContext.h"
#include "host/script/EventManager.h"
#include "net/SocketOps.h"

namespace Core::Manager {

namespace ops = Solvane::Net::SocketOps;

// Only shuts the stream down and leaves fd open, because the socket thread works with its own copy
// of the number until it is joined.
void SocketManager::Connection::Shutdown() {
    std::lock_guard guard(writeLock);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

// Setting fd to -1 makes a second call harmless and tells a writer waiting for writeLock that the
// socket has gone.
void SocketManager::Connection::CloseSocket() {
    std::lock_guard guard(writeLock);
    connected = false;
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

namespace {

constexpr int kPollMillis = 20;  // how often a blocked connect or read looks for a stop

void SetTimeouts(int fd) {
    timeval tv{};
    // 1000 ms splits into 1 second and 0 microseconds; tv_usec must stay below one million.
    tv.tv_sec = SocketManager::IO_TIMEOUT_MS / 1000;
    tv.tv_usec = (SocketManager::IO_TIMEOUT_MS % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

std::shared_ptr<SocketManager> SocketManager::instance() {
    static std::shared_ptr<SocketManager> manager = std::make_shared<SocketManager>();
    return manager;
}

SocketManager::SocketManager() {
    static std::atomic<int> made{0};
    if (made.fetch_add(1) > 0)
        engine::Log::Error("Please use instance to get SocketManager");
}

// Socket threads use this manager's members, so the current one is stopped and the retired ones
// are collected before the members are destroyed.
SocketManager::~SocketManager() {
    StopClient();
    JoinRetired();
}

bool SocketManager::StopClient(const Connection* only) {
    std::shared_ptr<Connection> conn;
    {
        std::lock_guard guard(lock_);
        if (only != nullptr && client_.get() != only)
            return false;  // already ended by its own thread, or replaced
        // Emptying client_ here claims the ending: a FailFromSocket that comes later finds another
        // client and reports nothing. The join below runs without lock_, since the socket thread
        // may need that lock to finish.
        conn = std::move(client_);
    }
    if (!conn)
        return false;
    // The stop is requested before the shutdown, so the woken thread sees it and leaves without
    // reporting a failure. The descriptor is closed only after the join, or its number could be
    // reused while the thread still polls it.
    conn->thread.request_stop();
    conn->Shutdown();
    if (conn->thread.joinable())
        conn->thread.join();
    conn->CloseSocket();
    return true;
}

void SocketManager::Init() {
    std::lock_guard guard(streamLock_);
    memStream_.Reset();
    initialised_ = true;
}

void SocketManager::Despose() {
    // Closing first ends the socket thread, so it can't append to the stream after the reset.
    Close();
    std::lock_guard guard(streamLock_);
    memStream_.Reset();
    initialised_ = false;
}

void SocketManager::Connect(const std::string& ip, std::int32_t port) {
    Close();  // a socket left from an earlier Connect is closed, not leaked
    {
        std::lock_guard guard(lock_);
        ip_ = ip;
        port_ = port;
    }
    _Connect();
}

void SocketManager::Reconnect() {
    Close();
    _Connect();
}

void SocketManager::Close() {
    // Without a client no SOCKET_CLOSE is sent, so closing twice gives the scripts one event.
    const bool wasOpen = StopClient();
    isLogin = false;
    if (wasOpen)
        Dispatch(SOCKET_CLOSE);
    JoinRetired();
}

void SocketManager::SendMessage(Core::Net::ByteBuffer& buffer) {
    _WriteMessage(buffer.ToBytes());
    // The buffer is closed even when nothing could be sent, so a caller can't send the same buffer
    // again.
    buffer.Close();
}

bool SocketManager::connected() const {
    std::lock_guard guard(lock_);
    // A client exists from the start of an attempt, but this stays false until Run has finished
    // the connect.
    return client_ && client_->connected;
}

bool SocketManager::hasClient() const {
    std::lock_guard guard(lock_);
    return client_ != nullptr;
}

std::shared_ptr<SocketManager::Connection> SocketManager::client() const {
    std::lock_guard guard(lock_);
    return client_;
}

void SocketManager::_PrintBytes() {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * MAX_READ);
    {
        std::lock_guard guard(bufferLock_);
        for (std::uint8_t byte : _byteBuffer) {
            // The high half comes first, so byte 0xAF gives "AF"; 8192 bytes fill the reserved
            // 16384 characters.
            text.push_back(kDigits[byte >> 4]);
            text.push_back(kDigits[byte & 0x0F]);
        }
    }
    engine::Log::Error(text);
}

void SocketManager::_Connect() {
    JoinRetired();
    {
        std::lock_guard guard(streamLock_);
        memStream_.Reset();  // bytes of an earlier connection never prefix this one's
    }
    // A connect that fails at once moves conn->thread into retired_ from the new thread. Without
    // this lock it could move the handle before the assignment below had stored it.
    std::unique_lock guard(lock_);  // held until the thread handle is stored
    auto conn = std::make_shared<Connection>();
    client_ = conn;
    if (port_ < 0 || port_ > 65535) {
        const std::string text = "port out of range: " + std::to_string(port_);
        // RefuseToStart calls Close, which locks lock_ again, and a std::mutex can't be locked
        // twice by one thread.
        guard.unlock();
        RefuseToStart(text);
        return;
    }
    // The thread holds its own reference to conn and copies of the address, so it can finish after
    // client_ has moved on to another connection.
    conn->thread = std::jthread(
        [this, conn, ip = ip_, port = port_](std::stop_token stop) { Run(conn, ip, port, stop); });
}

void SocketManager::RefuseToStart(const std::string& text) {
    Close();  // the client just made goes, with its SOCKET_CLOSE; no SOCKET_ERROR
    engine::Log::Error(text);
}

void SocketManager::Run(std::shared_ptr<Connection> conn, std::string ip, std::int32_t port,
                        std::stop_token stop) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int gai = ::getaddrinfo(ip.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (gai != 0) {
        std::string text = std::string("cannot resolve ") + ip + ": " + ::gai_strerror(gai);
        FailFromSocket(conn, text, text);
        return;
    }
    // Reported when an attempt fails without an error number, as when the connect works but
    // SetBlocking does not.
    int lastError = ECONNREFUSED;
    bool ok = false;
    for (addrinfo* a = found; a && !ok && !stop.stop_requested(); a = a->ai_next) {
        int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        {
            // Storing fd at once lets Shutdown wake this attempt. If Shutdown ran just before, the
            // stop token still ends the wait in AwaitConnect.
            std::lock_guard guard(conn->writeLock);
            conn->fd = fd;
        }
        int result = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        if (result == EINPROGRESS)
            result = ops::AwaitConnect(fd, stop, kPollMillis);
        if (result == 0 && ops::SetBlocking(fd)) {
            ok = true;
        } else {
            // AwaitConnect gives -1 when stopped, which is no errno, so the earlier error is kept.
            lastError = result > 0 ? result : lastError;
            conn->CloseSocket();
        }
    }
    ::freeaddrinfo(found);
    // A socket that did connect may still be open here; StopClient closes it after joining this
    // thread.
    if (stop.stop_requested())
        return;  // Close ended it and reports the close
    if (!ok) {
        std::string text = ops::ErrorText(lastError);
        FailFromSocket(conn, text, text);
        return;
    }
    int fd;
    {
        std::lock_guard guard(conn->writeLock);
        fd = conn->fd;
        SetTimeouts(fd);
        conn->connected = true;
    }
    // Sent before the first read, so scripts see SOCKET_CONNECT ahead of any SOCKET_DATA.
    Dispatch(SOCKET_CONNECT);

    std::array<std::uint8_t, MAX_READ> read{};
    const std::string closedPrefix = "Error: Connection was closed by the server -> ";
    while (!stop.stop_requested()) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, kPollMillis);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        ssize_t n = ::recv(fd, read.data(), read.size(), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        // Shutdown makes recv return 0, just as a peer's close does. This second look at the stop
        // keeps a local Close from being reported as the server's.
        if (stop.stop_requested())
            return;
        if (n < 0) {
            std::string text = ops::ErrorText(errno);
            FailFromSocket(conn, text, closedPrefix + text);
            return;
        }
        if (n == 0) {
            FailFromSocket(conn, "bytesRead < 1", closedPrefix + "bytesRead < 1");
            return;
        }
        {
            std::lock_guard guard(bufferLock_);  // the read buffer _PrintBytes shows
            _byteBuffer = read;
        }
        // A framing failure arrives as an exception; if it left the thread function, the whole
        // program would terminate.
        try {
            _OnReceive(read.data(), static_cast<std::size_t>(n));
        } catch (const std::exception& e) {
            FailFromSocket(conn, e.what(), closedPrefix + e.what());
            return;
        }
        // Since the whole array is copied for _PrintBytes, a 10-byte read after a longer one must
        // show zeros from byte 10 on, not old data.
        read.fill(0);
    }
}

void SocketManager::_OnReceive(const std::uint8_t* bytes, std::size_t n) {
    Core::Net::SocketFrameBuffer::Framed framed;
    {
        // The lock covers only the framing; events go out after it is released, so handlers never
        // run with the stream locked.
        std::lock_guard guard(streamLock_);
        framed = memStream_.Take(std::span<const std::uint8_t>(bytes, n));
    }
    // Frames ahead of a bad length word are delivered before the connection ends.
    for (auto& message : framed.messages) {
        auto buffer = std::make_shared<Core::Net::ByteBuffer>(std::move(message));
        Dispatch(SOCKET_DATA, {luabind::Variant::Object(std::move(buffer))});
    }
    if (!framed.failure.empty())
        throw std::runtime_error(framed.failure);
}

void SocketManager::_WriteMessage(const Solvane::Net::Bytes& payload) {
    // Length and payload share one buffer and one write: a 5-byte payload becomes 9 bytes starting
    // 05 00 00 00.
    Solvane::Net::Bytes frame(4 + payload.size());
    auto length = static_cast<std::int32_t>(payload.size());
    std::memcpy(frame.data(), &length, 4);  // little-endian host
    if (!payload.empty())                   // an empty payload's data may be null
        std::memcpy(frame.data() + 4, payload.data(), payload.size());

    std::shared_ptr<Connection> conn;
    {
        std::lock_guard guard(lock_);
        // This reference keeps the connection alive once lock_ is released. It may still be closed
        // before writeLock is taken, hence the second check on fd below.
        conn = client_;
    }
    if (!conn || !conn->connected) {
        engine::Log::Error("client.connected----->>false");
        return;
    }
    int error = 0;
    std::size_t written = 0;
    {
        std::lock_guard guard(conn->writeLock);
        if (conn->fd < 0) {
            engine::Log::Error("client.connected----->>false");
            return;
        }
        error = ops::WriteAllWithin(conn->fd, frame, IO_TIMEOUT_MS, &written);
    }
    if (error == 0)
        return;
    const std::string text = ops::ErrorText(error);
    engine::Log::Error("Error: SocketManager._OnWrite -> " + text);
    // Nothing written leaves the stream whole and the connection stays; part of a frame
    // would make the peer read garbage from here on, so the connection ends.
    if (written > 0 && StopClient(conn.get())) {
        // Reached only if this very connection was still current, so one already ended or replaced
        // gets no second pair of events. writeLock was released above because StopClient takes it
        // too.
        isLogin = false;
        Dispatch(SOCKET_CLOSE);
        Dispatch(SOCKET_ERROR, {luabind::Variant(text)});
    }
}

void SocketManager::FailFromSocket(const std::shared_ptr<Connection>& conn, const std::string& text,
                                   const std::string& logLine) {
    {
        std::lock_guard guard(lock_);
        if (client_ != conn)
            return;  // Close has taken it and reports the close itself
        client_.reset();
        // A thread can't join itself, so its handle is parked for a later JoinRetired.
        retired_.push_back(std::move(conn->thread));  // this thread; joined later
    }
    isLogin = false;
    // Closed before the events go out, so a handler already finds the manager without this client.
    conn->CloseSocket();
    Dispatch(SOCKET_CLOSE);
    Dispatch(SOCKET_ERROR, {luabind::Variant(text)});
    engine::Log::Error(logLine);
}

void SocketManager::Dispatch(const char* event, std::vector<luabind::Variant> data) {
    EventManager::Dispatch(EventContext::Of(this), event, std::move(data));
}

void SocketManager::JoinRetired() {
    std::vector<std::jthread> done;
    {
        std::lock_guard guard(lock_);
        // The handles are swapped out so that the joins run without lock_, which other socket
        // threads may need.
        done.swap(retired_);
    }
    for (auto& t : done) {
        // A handler running on the socket thread may call Close or Connect and so meet its own
        // handle here. Joining it would be an error, so it is detached.
        if (t.joinable() && t.get_id() != std::this_thread::get_id())
            t.join();
        else if (t.joinable())
            t.detach();
    }
}

}  // namespace Core::Manager
