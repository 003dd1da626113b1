#pragma once
// The scripts' device questions (script class Core.Utilities.OSUtil).

namespace Core::Utilities {

class OSUtil {
public:
    OSUtil() = delete;

    // A full garbage collection, then the engine unloads the assets nothing references.
    static void ClearMemory();
    // True unless the device reports the internet as unreachable.
    static bool NetAvailable();
    // True when the internet is reachable through a local-area network.
    static bool IsWifi();
};

}  // namespace Core::Utilities
