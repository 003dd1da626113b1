#pragma once
// A small game server for tests and the demo. It listens on one numeric address (127.0.0.1
// by default, "::1" for IPv6; port 0 picks a free one), speaks the game-packet wire format,
// answers heartbeats and echoes every other packet back with its cmd, stamp and body.
// Scripted replies replace the echo for chosen commands, greeting frames go to every new
// client, and the test can push any bytes (split, stale, compressed or malformed frames),
// go silent, or close its clients. It records what it receives.
//
// Threads: one accepting thread and one reading thread per client; every operation may be
// called from any thread. Writes to one client are serialised by that client's lock.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "net/Bytes.h"

namespace Solvane::Tools {

using Solvane::Net::Bytes;

class GameServer {
public:
    struct Packet {
        std::int32_t cmd = 0;
        std::int32_t stamp = 0;
        std::optional<Bytes> body;  // absent for a frame without body
        bool operator==(const Packet&) const = default;
    };

    static constexpr std::chrono::milliseconds DEFAULT_WAIT{10000};

    explicit GameServer(std::string host = "127.0.0.1");
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Listens and starts accepting; false (logged) when the address cannot be bound.
    bool Start(std::uint16_t port = 0);
    // Closes the listener and every client and joins all threads.
    void Stop();

    const std::string& host() const { return host_; }
    std::uint16_t port() const { return port_; }

    // Behaviour, from now on.
    void SetAnswerHeartbeats(bool answer);
    void SetEcho(bool echo);
    // Silent: record what arrives, answer nothing (no heartbeat replies, no echo).
    void SetSilent(bool silent);
    // Sent to each client right after it is accepted, one write.
    void SetGreeting(std::vector<Bytes> frames);
    // Sent, in order and in one write, instead of the echo when cmd arrives.
    void SetReply(std::int32_t cmd, std::vector<Bytes> frames);

    // To the newest open client: the bytes in one write; false when there is none or the
    // write fails.
    bool SendRaw(std::span<const std::uint8_t> bytes);
    // The bytes in pieces cut at the given offsets (ascending), with a pause after each
    // piece but the last; nothing else is written to the client in between.
    bool SendSplit(std::span<const std::uint8_t> bytes, std::span<const std::size_t> cuts,
                   std::chrono::milliseconds pause);
    // Orderly close of every open client (FIN; the client's reader ends at its EOF).
    void CloseClients();

    // Observations.
    std::vector<Packet> Received() const;  // packets other than heartbeats, in order
    std::size_t ReceivedCount() const;
    std::size_t HeartbeatCount() const;
    std::size_t AcceptedCount() const;
    std::size_t OpenClientCount() const;
    std::size_t FramingFailureCount() const;  // clients dropped for a malformed stream
    void ClearReceived();

    // Each waits until the count reaches n (the open clients: is n); false when the limit
    // passed first.
    bool WaitForPackets(std::size_t n, std::chrono::milliseconds limit = DEFAULT_WAIT) const;
    bool WaitForHeartbeats(std::size_t n, std::chrono::milliseconds limit = DEFAULT_WAIT) const;
    bool WaitForAccepted(std::size_t n, std::chrono::milliseconds limit = DEFAULT_WAIT) const;
    bool WaitForOpenClients(std::size_t n, std::chrono::milliseconds limit = DEFAULT_WAIT) const;

private:
    struct Client;
    class ClientSink;

    void AcceptLoop(std::stop_token stop);
    void ReadLoop(const std::shared_ptr<Client>& client, std::stop_token stop);
    // Records a packet and answers the bytes to send back (none when nothing answers it).
    Bytes OnPacket(std::int32_t cmd, std::int32_t stamp, std::optional<Bytes> body);
    static bool Write(Client& client, std::span<const std::uint8_t> bytes);
    static bool WriteHeld(Client& client, std::span<const std::uint8_t> bytes);  // lock held
    std::shared_ptr<Client> NewestOpenClient() const;
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) const;
    void Changed();

    std::string host_;
    std::uint16_t port_ = 0;
    int listenFd_ = -1;
    std::jthread acceptThread_;

    mutable std::mutex mutex_;  // everything below
    mutable std::condition_variable changed_;
    bool answerHeartbeats_ = true;
    bool echo_ = true;
    bool silent_ = false;
    std::vector<Bytes> greeting_;
    std::map<std::int32_t, std::vector<Bytes>> replies_;
    std::vector<std::shared_ptr<Client>> clients_;
    std::vector<Packet> received_;
    std::size_t heartbeats_ = 0;
    std::size_t accepted_ = 0;
    std::size_t framingFailures_ = 0;
};

}  // namespace Solvane::Tools
