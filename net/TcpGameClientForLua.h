#pragma once
// The scripts' door to the two game connections: the process-wide game-server connection and
// a scene-server connection of this facade's own. Received packets and status changes go to
// "SocketClientLua.DataIn", "SocketClientLua.NetStatuHandler" and their "Scene" twins. It also
// carries the payment hold that the platform bridge raises while a payment is under way.
//
// Scripts make facades; the one made last is `ins` (scripts may replace it). Making a second
// facade moves the game connection's callbacks to it and makes a second scene connection; the
// earlier one keeps running until its facade is closed, cleared or destroyed. Main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "net/Bytes.h"
#include "net/TcpGameClient.h"

class TcpGameClientForLua {
public:
    TcpGameClientForLua();
    ~TcpGameClientForLua();
    TcpGameClientForLua(const TcpGameClientForLua&) = delete;
    TcpGameClientForLua& operator=(const TcpGameClientForLua&) = delete;

    // The facade made last, or the one scripts set; none until scripts make one.
    static std::shared_ptr<TcpGameClientForLua> ins();
    static void SetIns(std::shared_ptr<TcpGameClientForLua> facade);
    // Makes a facade and makes it ins (the scripts' constructor).
    static std::shared_ptr<TcpGameClientForLua> Create();
    // Raises or lowers the payment hold on both connections of ins; nothing without a facade.
    static void SetPaymentHoldOfIns(bool hold);

    void Connect(const std::string& ip, std::int32_t port);
    void ConnectScene(const std::string& ip, std::int32_t port);
    void Close();            // both connections
    void DisconnectScene();  // the scene connection only
    void Clear();            // both: closed, queues emptied, framing and stamps reset

    // The stamp the connection takes is not handed back.
    void SendMessage(std::int32_t cmd, std::string_view text);
    void SendMessage(std::int32_t cmd, Solvane::Net::Bytes body);
    void SendSceneMessage(std::int32_t cmd, std::string_view text);
    void SendSceneMessage(std::int32_t cmd, Solvane::Net::Bytes body);

    // Reading gives the game connection's hold; writing sets both.
    bool dotCutNet() const;
    void SetDotCutNet(bool hold);
    std::int32_t netDelay() const;

    Solvane::Net::TcpGameClient& tcp() { return *tcp_; }
    Solvane::Net::TcpGameClient& sceneTcp() { return *sceneTcp_; }

private:
    void InstallHandlers();

    Solvane::Net::TcpGameClient* tcp_;
    std::unique_ptr<Solvane::Net::TcpSceneGameClient> sceneTcp_;
};
