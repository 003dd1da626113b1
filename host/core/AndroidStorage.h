#pragma once
// The Android storage queries the host core needs before the Android bridge exists:
// the bridge's writable folder and two native calls. The platform bridge installs an
// implementation on Android; without one every query answers empty text. A query may
// throw to report a failure of the native bridge; callers log it and use empty text.

#include <memory>
#include <string>

namespace Core {

class IAndroidStorage {
public:
    virtual ~IAndroidStorage() = default;
    // The Android bridge's persistent data path (its first writable folder), or empty.
    virtual std::string PersistentDataPath() = 0;
    // "getAbsolutePath" of "android/os/Environment".getExternalStorageDirectory(), or empty.
    virtual std::string ExternalStorageDirectory() = 0;
    // "getPackageName" of the engine's current activity, or empty.
    virtual std::string PackageName() = 0;
};

class AndroidStorage {
public:
    static void Install(std::shared_ptr<IAndroidStorage> storage);  // none removes it
    static std::shared_ptr<IAndroidStorage> Current();              // none when not installed
};

}  // namespace Core
