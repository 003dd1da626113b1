#pragma once
// The fixture of the connection suites: a test game server on loopback, a stepped engine
// clock (heartbeats and cool-downs move only when a test advances it), a connection whose
// callbacks record what reaches the main thread, and a pump that runs frames until a
// condition holds.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "host/core/Engine.h"
#include "host/core/Threader.h"
#include "host/core/TickManager.h"
#include "net/TcpGameClient.h"
#include "tools/gameserver/GameFrames.h"
#include "tools/gameserver/GameServer.h"

namespace Solvane::Tools {
inline void PrintTo(const GameServer::Packet& packet, std::ostream* out) {
    *out << "{cmd " << packet.cmd << ", stamp " << packet.stamp << ", ";
    if (packet.body) {
        *out << '"' << std::string(packet.body->begin(), packet.body->end()) << '"';
    } else {
        *out << "no body";
    }
    *out << "}";
}
}  // namespace Solvane::Tools

namespace net_connection_test {

using Solvane::Net::Bytes;
using Solvane::Net::TcpGameClient;
using Solvane::Tools::GameFrames;
using Solvane::Tools::GameServer;

inline Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// What a connection handed to its callbacks, with the thread each call came on.
struct Delivery {
    enum class Kind { Status, Data } kind;
    std::string status;  // Status
    std::string err;     // Status
    std::int32_t cmd = 0;
    std::optional<Bytes> body;
    std::thread::id thread;
};

class Recorder {
public:
    void Attach(TcpGameClient& tcp) {
        tcp.netStatuCallBack = [this](const std::string& status, const std::string& err) {
            deliveries.push_back(
                {Delivery::Kind::Status, status, err, 0, std::nullopt, std::this_thread::get_id()});
        };
        tcp.dataInCallBack = [this](std::int32_t cmd, const std::optional<Bytes>& body) {
            deliveries.push_back(
                {Delivery::Kind::Data, "", "", cmd, body, std::this_thread::get_id()});
        };
    }
    std::vector<std::string> Statuses() const {
        std::vector<std::string> out;
        for (const auto& d : deliveries) {
            if (d.kind == Delivery::Kind::Status) {
                out.push_back(d.status);
            }
        }
        return out;
    }
    struct Packet {
        std::int32_t cmd;
        std::optional<Bytes> body;
        bool operator==(const Packet&) const = default;
        friend void PrintTo(const Packet& packet, std::ostream* out) {
            *out << "{cmd " << packet.cmd << ", ";
            if (!packet.body) {
                *out << "no body}";
            } else if (packet.body->size() > 64) {
                *out << packet.body->size() << " bytes}";
            } else {
                *out << '"' << std::string(packet.body->begin(), packet.body->end()) << "\"}";
            }
        }
    };
    std::vector<Packet> Packets() const {
        std::vector<Packet> out;
        for (const auto& d : deliveries) {
            if (d.kind == Delivery::Kind::Data) {
                out.push_back({d.cmd, d.body});
            }
        }
        return out;
    }
    std::vector<Delivery> deliveries;
};

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<engine::SteppedClock>();
        clock->Advance(1000.0);  // away from 0, which means "no heartbeat reply yet"
        engine::Clock::Install(clock);
        Engine::ClearLogError();
        ASSERT_TRUE(server.Start());
        tcp = std::make_unique<TcpGameClient>();
        recorder.Attach(*tcp);
    }

    void TearDown() override {
        tcp.reset();
        server.Stop();
        Core::Threader::Clear();
        engine::Clock::Install(nullptr);
    }

    // Runs frames (ticks with a 20 ms delta) until done() holds; false after 10 s.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            Solvane::Utils::TickManager::GetIns().Update(0.02f);
            if (done()) {
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Runs frames for a while (for checks that something does not happen).
    static void PumpFor(std::chrono::milliseconds time) {
        PumpUntil([] { return false; }, time);
    }

    bool PumpUntilStatusCount(std::size_t n) {
        return PumpUntil([&] { return recorder.Statuses().size() >= n; });
    }
    bool PumpUntilPacketCount(std::size_t n) {
        return PumpUntil([&] { return recorder.Packets().size() >= n; });
    }

    // Moves the clock a second a frame until the connection's cool-down has ended (the
    // worker may start the cool-down a little after the failure).
    bool PumpUntilCoolDownEnds() {
        return PumpUntil([&] {
            clock->Advance(1.0);
            return !tcp->isReconnecting();
        });
    }

    // Connects to the test server and waits for the connect status and for the server to
    // have accepted the connection (so the server's sends reach it).
    void ConnectToServer(TcpGameClient& client, std::size_t statusesBefore = 0) {
        ConnectAndWait(client, server, [&] { return recorder.Statuses().size() > statusesBefore; });
    }
    static void ConnectAndWait(TcpGameClient& client, GameServer& peer,
                               const std::function<bool()>& statusArrived) {
        std::size_t accepted = peer.AcceptedCount();
        client.Connect(peer.host(), peer.port());
        ASSERT_TRUE(PumpUntil(statusArrived));
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(peer.WaitForAccepted(accepted + 1));
    }

    // A port on which nothing listens.
    static std::int32_t ClosedPort();

    std::shared_ptr<engine::SteppedClock> clock;
    GameServer server;
    std::unique_ptr<TcpGameClient> tcp;
    Recorder recorder;
};

}  // namespace net_connection_test
