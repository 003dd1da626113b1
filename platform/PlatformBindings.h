#pragma once
// Script registration of the platform bridge (family "platform"): SDKHelper and SDKParent.
// Added to the Lua host's bind step when this library is linked; RegisterPlatformBindings adds
// it explicitly (tests).

namespace Core::Platform {
void RegisterPlatformBindings();
}
