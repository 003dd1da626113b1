#pragma once
// A loopback peer that accepts one client and never reads from it, with a small receive
// buffer, so the client's socket buffers fill and its writes stall. It can report how many
// bytes wait unread on its side, and closes the client after a long safety time so a test
// of a connection that would block for ever ends with a failure instead of hanging.

#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

class StalledPeer {
public:
    static constexpr auto SAFETY_CLOSE = std::chrono::seconds(20);

    StalledPeer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int small = 4096;  // fixed, so the kernel does not grow it
        ::setsockopt(listen_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 1);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
    ~StalledPeer() {
        thread_.request_stop();
        thread_.join();
        CloseClient();
        ::close(listen_);
    }
    int port() const { return port_; }
    bool accepted() const { return accepted_.load(); }
    // Bytes that reached this side and wait unread.
    int Unread() {
        std::lock_guard g(mutex_);
        int queued = 0;
        if (client_ >= 0)
            ::ioctl(client_, FIONREAD, &queued);
        return queued;
    }

private:
    void CloseClient() {
        std::lock_guard g(mutex_);
        if (client_ >= 0)
            ::close(client_);
        client_ = -1;
    }
    void Run(std::stop_token stop) {
        auto start = std::chrono::steady_clock::now();
        while (!stop.stop_requested()) {
            if (!accepted_) {
                pollfd p{listen_, POLLIN, 0};
                if (::poll(&p, 1, 10) > 0) {
                    std::lock_guard g(mutex_);
                    client_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                    accepted_ = client_ >= 0;
                }
                continue;
            }
            if (std::chrono::steady_clock::now() - start > SAFETY_CLOSE) {
                CloseClient();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    int listen_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    int client_ = -1;
    std::atomic<bool> accepted_{false};
    std::jthread thread_;
};
