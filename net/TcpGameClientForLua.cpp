/*
 * Gives scripts one object through which to drive two connections: a shared game connection that
 * it only points to, and a scene connection that it owns. Construction wires the script callbacks
 * of both and registers a clearing hook with the host. The latest facade is kept in a process-wide
 * slot, which the static helpers and that hook look up each time they run.
 */
#include "net/TcpGameClientForLua.h"

#include <utility>

#include "host/core/HostLinks.h"
#include "luabind/DebugLog.h"
#include "net/ScriptFunctionCall.h"

using Solvane::Net::Bytes;
using Solvane::Net::ScriptFunctionCall;

namespace {

// The slot holds a strong reference, so a facade stays alive until it is replaced here, even if
// scripts drop theirs.
std::shared_ptr<TcpGameClientForLua>& Ins() {
    static std::shared_ptr<TcpGameClientForLua> ins;
    return ins;
}

// The host component clears the facade's connections at quit and when it is destroyed.
void LinkToHost() {
    // The hook captures nothing and looks the facade up when it runs, so it clears whichever one
    // is current then, not the one that installed it.
    Core::HostLinks::Get().clearConnectionFacade = [] {
        if (auto facade = Ins())
            facade->Clear();
    };
}

}  // namespace

TcpGameClientForLua::TcpGameClientForLua()
    : tcp_(&Solvane::Net::TcpGameClient::GetIns()),
      sceneTcp_(std::make_unique<Solvane::Net::TcpSceneGameClient>()) {
    InstallHandlers();
    LinkToHost();
}

// Only the scene connection goes with the facade; tcp_ is a borrowed pointer and its connection
// outlives it.
TcpGameClientForLua::~TcpGameClientForLua() = default;

std::shared_ptr<TcpGameClientForLua> TcpGameClientForLua::ins() {
    return Ins();
}

void TcpGameClientForLua::SetIns(std::shared_ptr<TcpGameClientForLua> facade) {
    Ins() = std::move(facade);
}

std::shared_ptr<TcpGameClientForLua> TcpGameClientForLua::Create() {
    auto facade = std::make_shared<TcpGameClientForLua>();
    // The slot is changed only after construction succeeds. If nobody else holds the previous
    // facade, it is destroyed here together with its scene connection.
    Ins() = facade;
    return facade;
}

void TcpGameClientForLua::SetPaymentHoldOfIns(bool hold) {
    if (auto facade = Ins())
        facade->SetDotCutNet(hold);
}

void TcpGameClientForLua::InstallHandlers() {
    ScriptFunctionCall::Forward(*tcp_, std::string(ScriptFunctionCall::DATA_IN),
                                std::string(ScriptFunctionCall::NET_STATUS));
    ScriptFunctionCall::Forward(*sceneTcp_, std::string(ScriptFunctionCall::SCENE_DATA_IN),
                                std::string(ScriptFunctionCall::SCENE_NET_STATUS));
}

void TcpGameClientForLua::Connect(const std::string& ip, std::int32_t port) {
    luabind::DebugLog::Log("Connect " + ip + ":" + std::to_string(port));
    tcp_->Connect(ip, port);
}

void TcpGameClientForLua::ConnectScene(const std::string& ip, std::int32_t port) {
    luabind::DebugLog::Log("ConnectScene " + ip + ":" + std::to_string(port));
    sceneTcp_->Connect(ip, port);
}

void TcpGameClientForLua::Close() {
    tcp_->Close();
    sceneTcp_->Close();
}

void TcpGameClientForLua::DisconnectScene() {
    sceneTcp_->Close();
}

void TcpGameClientForLua::Clear() {
    tcp_->Clear();
    sceneTcp_->Clear();
}

void TcpGameClientForLua::SendMessage(std::int32_t cmd, std::string_view text) {
    tcp_->SendString(cmd, text);
}

// SendBytes wants a writable span, so the body is taken by value and any change made to it stays
// out of the caller's data.
void TcpGameClientForLua::SendMessage(std::int32_t cmd, Bytes body) {
    tcp_->SendBytes(cmd, std::span<std::uint8_t>(body));
}

void TcpGameClientForLua::SendSceneMessage(std::int32_t cmd, std::string_view text) {
    sceneTcp_->SendString(cmd, text);
}

void TcpGameClientForLua::SendSceneMessage(std::int32_t cmd, Bytes body) {
    sceneTcp_->SendBytes(cmd, std::span<std::uint8_t>(body));
}

bool TcpGameClientForLua::dotCutNet() const {
    return tcp_->dotCutNet.load();
}

void TcpGameClientForLua::SetDotCutNet(bool hold) {
    // While the hold is up, CheckBeat returns before its timeout test, so a silent server does not
    // trigger a reconnect; beats are still sent.
    tcp_->dotCutNet = hold;
    sceneTcp_->dotCutNet = hold;
}

std::int32_t TcpGameClientForLua::netDelay() const {
    return tcp_->netDelay();
}
