/*
 * Exposes the networking classes to scripts. A static initialiser calls RegisterNetBindings, which
 * hands ScriptBindings one callback under the name "net"; when that callback is run with a Lua
 * state, it registers the game client facade and then the buffer and socket classes. Lambdas are
 * used where a member is overloaded, atomic or needs its argument adapted.
 */
#include "net/NetBindings.h"

#include <memory>
#include <optional>
#include <string>

#include "host/script/ScriptBindings.h"
#include "luabind/Class.h"
#include "net/ByteBuffer.h"
#include "net/SocketManager.h"
#include "net/TcpGameClientForLua.h"

namespace Solvane::Net {

namespace {

using Core::Manager::SocketManager;
using Core::Net::ByteBuffer;

// Scripts can make a client through Create or share the one held by the static "ins" property,
// which they can also replace. dotCutNet has a getter and a setter, netDelay a getter alone.
void RegisterFacade(luabind::State& state) {
    using F = TcpGameClientForLua;
    // SendMessage and SendSceneMessage are each registered twice under one name, once for text and
    // once for bytes, so both lambdas of a pair must stay when either is changed.
    luabind::Class<F>(state, "TcpGameClientForLua")
        .Constructor([] { return F::Create(); })
        .StaticProperty(
            "ins", [] { return F::ins(); }, [](std::shared_ptr<F> f) { F::SetIns(std::move(f)); })
        .Method("Connect", &F::Connect)
        .Method("ConnectScene", &F::ConnectScene)
        .Method("Close", &F::Close)
        .Method("DisconnectScene", &F::DisconnectScene)
        .Method("Clear", &F::Clear)
        .Method("SendMessage",
                [](F& f, std::int32_t cmd, const std::string& text) {
                    // The explicit view selects the text form of SendMessage. It borrows text,
                    // which lives only until this lambda returns.
                    f.SendMessage(cmd, std::string_view(text));
                })
        .Method("SendMessage", [](F& f, std::int32_t cmd,
                                  luabind::Bytes body) { f.SendMessage(cmd, std::move(body)); })
        .Method("SendSceneMessage",
                [](F& f, std::int32_t cmd, const std::string& text) {
                    f.SendSceneMessage(cmd, std::string_view(text));
                })
        .Method("SendSceneMessage",
                [](F& f, std::int32_t cmd, luabind::Bytes body) {
                    // The lambda owns its body parameter, so the bytes can be handed on by move
                    // instead of being copied again.
                    f.SendSceneMessage(cmd, std::move(body));
                })
        .Property("dotCutNet", &F::dotCutNet, &F::SetDotCutNet)
        .Property("netDelay", &F::netDelay);
}

// Script names here carry their full "Core." prefix, unlike the facade's; scripts look the classes
// up by these exact strings, so renaming one breaks its users.
void RegisterSocketClient(luabind::State& state) {
    luabind::Class<ByteBuffer>(state, "Core.Net.ByteBuffer")
        .Constructor([] { return std::make_shared<ByteBuffer>(); })
        .Constructor([](std::optional<luabind::Bytes> data) {
            // An absent value acts like the constructor without arguments. A present one, even
            // with zero bytes, goes to the constructor that takes data.
            return data ? std::make_shared<ByteBuffer>(std::move(*data))
                        : std::make_shared<ByteBuffer>();
        })
        .Method("WriteByte", &ByteBuffer::WriteByte)
        .Method("WriteInt", &ByteBuffer::WriteInt)
        .Method("WriteShort", &ByteBuffer::WriteShort)
        .Method("WriteLong", &ByteBuffer::WriteLong)
        .Method("WriteFloat", &ByteBuffer::WriteFloat)
        .Method("WriteDouble", &ByteBuffer::WriteDouble)
        .Method("WriteString", [](ByteBuffer& b, const std::string& v) { b.WriteString(v); })
        .Method("WriteBytes", &ByteBuffer::WriteBytes)
        .Method("WriteBuffer", &ByteBuffer::WriteBuffer)
        .Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadInt", &ByteBuffer::ReadInt)
        .Method("ReadShort", &ByteBuffer::ReadShort)
        .Method("ReadLong", &ByteBuffer::ReadLong)
        .Method("ReadFloat", &ByteBuffer::ReadFloat)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("ReadString", &ByteBuffer::ReadString)
        .Method("ReadBytes", &ByteBuffer::ReadBytes)
        .Method("ReadBuffer", &ByteBuffer::ReadBuffer)
        .Method("ToBytes", &ByteBuffer::ToBytes)
        .Method("Flush", &ByteBuffer::Flush)
        .Method("Close", &ByteBuffer::Close);

    // No constructor is registered for a connection; scripts can just read its state. The flag is
    // loaded into a plain bool, a snapshot that may be out of date by the time the script acts on
    // it.
    luabind::Class<SocketManager::Connection>(state, "Core.Manager.SocketClient")
        .Property("Connected",
                  [](const SocketManager::Connection& c) { return c.connected.load(); });

    // isLogin goes through lambdas because the member is read with load() and is not a plain
    // field; the getter returns a copy and the setter stores the script's value.
    luabind::Class<SocketManager>(state, "Core.Manager.SocketManager")
        .Constructor([] { return std::make_shared<SocketManager>(); })
        .StaticProperty("instance", [] { return SocketManager::instance(); })
        .Constant("SOCKET_CONNECT", SocketManager::SOCKET_CONNECT)
        .Constant("SOCKET_DATA", SocketManager::SOCKET_DATA)
        .Constant("SOCKET_CLOSE", SocketManager::SOCKET_CLOSE)
        .Constant("SOCKET_ERROR", SocketManager::SOCKET_ERROR)
        .Method("Init", &SocketManager::Init)
        .Method("Despose", &SocketManager::Despose)
        .Method("Connect", &SocketManager::Connect)
        .Method("Reconnect", &SocketManager::Reconnect)
        .Method("Close", &SocketManager::Close)
        .Method("SendMessage", &SocketManager::SendMessage)
        .Property("client", [](const SocketManager& m) { return m.client(); })
        .Property(
            "isLogin", [](const SocketManager& m) { return m.isLogin.load(); },
            [](SocketManager& m, bool v) { m.isLogin = v; });
}

// The comma expression runs the registration during static initialisation and then stores true.
// The order relative to statics of other source files is not fixed, so Add has to work before main
// starts. The header's declaration makes the call possible ahead of the definition below.
const bool registered = (RegisterNetBindings(), true);

}  // namespace

// Only stores the callback; no class is registered until it is run with a state, and each state it
// is run with gets its own registration.
void RegisterNetBindings() {
    Core::ScriptBindings::Add("net", [](luabind::State& state) {
        RegisterFacade(state);
        RegisterSocketClient(state);
    });
}

}  // namespace Solvane::Net
