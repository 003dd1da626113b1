#pragma once
// Finds the persistent data path: the engine's, or, when the engine reports none, the
// app folder on Android's external storage. A found path is kept; an empty result is
// looked for again at the next call. Any thread.

#include <string>

namespace CommonComponent {

class PathTool {
public:
    static std::string GetPersistentDataPath();
    // External storage + "/Android/data/" + package name + "/files", or empty; bridge
    // errors are logged to the engine log and give empty text.
    static std::string InternalGetPersistentDataPath();
    static std::string GetPackageName();
    // Forgets the found path (tests, and a change of the application folders).
    static void Reset();
};

}  // namespace CommonComponent
