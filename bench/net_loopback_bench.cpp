// Packets per second through the game connection's full path over loopback: the frame
// writer and blocking write on the main thread, the test server's per-packet echo, the
// receive thread's framing (woken by the socket, waiting at most 24 ms), the locked queue and the
// main-thread pump into the data callback. Beside it, in the same run, a plain socket echo of the
// same byte stream: the same frames written one send each and read back whole, with nothing parsed.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/core/Threader.h"
#include "host/core/TickManager.h"
#include "net/GamePacket.h"
#include "net/TcpGameClient.h"
#include "tools/gameserver/GameServer.h"

namespace {

using Solvane::Net::Bytes;
using Solvane::Net::GamePacket;
using Solvane::Net::TcpGameClient;

constexpr std::size_t kBodyBytes = 64;
constexpr std::int32_t kCmd = 1000;

void PumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        Solvane::Utils::TickManager::GetIns().Update(0.001f);
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the loopback benchmark stalled");
        }
        std::this_thread::yield();
    }
}

// A batch of one is one packet's round trip: reported in microseconds.
void ReportRoundTrip(benchmark::State& state, std::size_t batch,
                     std::chrono::steady_clock::duration elapsed) {
    if (batch != 1 || state.iterations() == 0) {
        return;
    }
    double micros = std::chrono::duration<double, std::micro>(elapsed).count();
    state.counters["round_trip_us"] = micros / static_cast<double>(state.iterations());
}

void BM_GameConnectionEcho(benchmark::State& state) {
    const auto batch = static_cast<std::size_t>(state.range(0));
    Solvane::Tools::GameServer server;
    if (!server.Start()) {
        state.SkipWithError("the test server cannot listen");
        return;
    }
    std::size_t received = 0;
    bool connected = false;
    {
        TcpGameClient client;
        client.dataInCallBack = [&](std::int32_t, const std::optional<Bytes>&) { ++received; };
        client.netStatuCallBack = [&](const std::string& status, const std::string&) {
            connected = status == "event_connection_succeed";
        };
        client.Connect(server.host(), server.port());
        PumpUntil([&] { return connected; });

        const Bytes body(kBodyBytes, 'x');
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            const std::size_t target = received + batch;
            for (std::size_t i = 0; i < batch; ++i) {
                Bytes copy = body;  // the writer scrambles its body in place
                client.SendBytes(kCmd, copy);
            }
            PumpUntil([&] { return received >= target; });
        }
        ReportRoundTrip(state, batch, std::chrono::steady_clock::now() - start);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
    server.Stop();
    Core::Threader::Clear();
}

// A plain echo peer: accepts one client and writes back whatever arrives.
class PlainEcho {
public:
    PlainEcho() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 1) != 0) {
            throw std::runtime_error("the plain echo cannot listen");
        }
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            int peer = ::accept(listener_, nullptr, nullptr);
            int on = 1;
            ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            std::vector<std::uint8_t> chunk(65536);
            for (;;) {
                ssize_t got = ::recv(peer, chunk.data(), chunk.size(), 0);
                if (got <= 0) {
                    break;
                }
                if (::send(peer, chunk.data(), static_cast<std::size_t>(got), MSG_NOSIGNAL) !=
                    got) {
                    break;
                }
            }
            ::close(peer);
        });
    }
    ~PlainEcho() {
        thread_.join();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

void BM_PlainSocketEcho(benchmark::State& state) {
    const auto batch = static_cast<std::size_t>(state.range(0));
    PlainEcho echo;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(echo.port());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        state.SkipWithError("the plain echo cannot be reached");
        ::close(fd);
        return;
    }
    // The byte stream the game connection writes for one batch.
    std::vector<Bytes> frames;
    std::size_t total = 0;
    for (std::size_t i = 0; i < batch; ++i) {
        Bytes body(kBodyBytes, 'x');
        frames.push_back(GamePacket::TransBytes(kCmd, body, static_cast<std::int32_t>(i + 2)));
        total += frames.back().size();
    }
    std::vector<std::uint8_t> back(65536);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const Bytes& frame : frames) {
            ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        }
        std::size_t got = 0;
        while (got < total) {
            ssize_t n = ::recv(fd, back.data(), back.size(), 0);
            if (n <= 0) {
                state.SkipWithError("the plain echo closed");
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    ReportRoundTrip(state, batch, std::chrono::steady_clock::now() - start);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
    ::close(fd);
}

}  // namespace

BENCHMARK(BM_GameConnectionEcho)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSocketEcho)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
