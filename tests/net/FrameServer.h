/*
 * A background thread polls the loopback listener, accepts connections and drains bytes from the
 * held sockets, while the test thread sends, closes clients and waits for counts to be reached.
 * One mutex guards the client list and the received bytes; the accepted count is atomic, so it can
 * be read without that lock. The constructor binds, listens and starts the thread, so the port is
 * known once the object exists. Bytes from different clients land in one buffer, with no record of
 * who sent them.
 */
#pragma once
// A loopback TCP server for the script-side socket client: accepts clients, sends raw bytes
// to the newest one, records what it receives, and can close its clients.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class FrameServer {
public:
    FrameServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The port stays 0, so the system picks a free one; getsockname below reads it back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 8);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, because Loop uses listen_ at once.
        thread_ = std::jthread([this](std::stop_token stop) { Loop(stop); });
    }
    ~FrameServer() {
        thread_.request_stop();
        // Joining before the closes keeps Loop from polling or accepting on a closed descriptor.
        thread_.join();
        CloseClients();
        ::close(listen_);
    }
    int port() const { return port_; }

    std::size_t accepted() const { return accepted_.load(); }
    bool WaitForAccepted(std::size_t n) const {
        return Wait([&] { return accepted_.load() >= n; });
    }
    bool WaitForReceived(std::size_t n) const {
        return Wait([&] { return Received().size() >= n; });
    }
    std::vector<std::uint8_t> Received() const {
        std::lock_guard g(mutex_);
        return received_;
    }
    void Send(std::span<const std::uint8_t> bytes) {
        // Accepting happens on the other thread, so wait for the client first: with none in the
        // list the bytes are dropped.
        std::lock_guard g(mutex_);
        if (!clients_.empty())
            ::send(clients_.back(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void CloseClients() {
        std::lock_guard g(mutex_);
        for (int fd : clients_)
            ::close(fd);
        clients_.clear();
    }
    // Clients the server still holds whose peer has not closed (polled now).
    std::size_t OpenClientCount() {
        std::lock_guard g(mutex_);
        std::size_t open = 0;
        for (int fd : clients_) {
            pollfd p{fd, POLLIN, 0};
            char c;
            // A poll result of 0 means neither data nor a hangup. Otherwise a waiting byte counts
            // as open, and MSG_PEEK leaves it for Loop to record.
            if (::poll(&p, 1, 0) == 0 || ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) > 0)
                ++open;
        }
        return open;
    }

private:
    template <class F>
    static bool Wait(F done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void Loop(std::stop_token stop) {
        while (!stop.stop_requested()) {
            pollfd p{listen_, POLLIN, 0};
            // The 10 ms timeout paces the loop and bounds how long a stop request waits here.
            if (::poll(&p, 1, 10) > 0) {
                int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    std::lock_guard g(mutex_);
                    clients_.push_back(fd);
                    ++accepted_;
                }
            }
            std::lock_guard g(mutex_);
            for (int fd : clients_) {
                std::uint8_t buf[4096];
                ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n > 0)
                    received_.insert(received_.end(), buf, buf + n);
            }
        }
    }

    int listen_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<int> clients_;
    std::vector<std::uint8_t> received_;
    std::atomic<std::size_t> accepted_{0};
    std::jthread thread_;
};
