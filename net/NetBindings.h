#pragma once
// Script registration of the networking classes (family "net"): TcpGameClientForLua,
// Core.Manager.SocketManager and Core.Net.ByteBuffer. Added to the Lua host's bind step when
// this library is linked; RegisterNetBindings adds it explicitly (tests).

namespace Solvane::Net {
void RegisterNetBindings();
}
