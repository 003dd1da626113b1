#pragma once
// Where the device reports get their device description, network state and channel id, and
// how they restart the application. The platform services implement it for Android and iOS
// and install a provider; without one every platform gets BaseLog.
//
// The report component asks the provider once, when it wakes, and only on Android and iOS;
// in the editor and on desktop players it always takes the default. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/Application.h"

namespace Core {

class IDeviceInfoSource {
public:
    virtual ~IDeviceInfoSource() = default;

    // The network state as the reports send it ("wifi" without an SDK).
    virtual std::string GetNetWorkState() = 0;
    // The device-information JSON: one object with "group_id" (an integer), "device_model",
    // "mac_addr", "udid", "os_name" and "os_ver"; may be empty.
    virtual std::string GetDeviceInfo() = 0;
    // The channel id the reports send.
    virtual int GetChannelId() = 0;
    virtual void ReStartApp(int delay) = 0;

    // Makes the source for a platform; may answer none (the default is used then).
    using Provider = std::function<std::unique_ptr<IDeviceInfoSource>(engine::RuntimePlatform)>;
    // Replaces the provider; an empty one restores the default for every platform.
    static void SetProvider(Provider provider);
    // The provider's source for the platform, or the default.
    static std::unique_ptr<IDeviceInfoSource> Make(engine::RuntimePlatform platform);
};

}  // namespace Core
