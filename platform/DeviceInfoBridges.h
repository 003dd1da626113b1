#pragma once
// The device-information sources of the device reports on phones. AndroidLog asks the host
// activity for the device JSON, the network state and a restart, and takes the channel id
// from the channel bridge on channel editions; IOSLog keeps BaseLog's fixed answers.
// InstallDeviceInfoProvider hands them to the report component by platform.

#include <optional>
#include <string>

#include "engine/NativeSide.h"
#include "host/core/BaseLog.h"

namespace Core::Platform {

class AndroidLog : public Core::BaseLog {
public:
    std::string GetNetWorkState() override;
    std::string GetDeviceInfo() override;
    int GetChannelId() override;
    void ReStartApp(int delay) override;

private:
    // The activity, fetched until found and then kept; none when the platform has none.
    const engine::NativeObject* Activity();
    std::string CallText(const std::string& method);

    std::optional<engine::NativeObject> activity_;
};

class IOSLog : public Core::BaseLog {};

// Android: AndroidLog; iPhone: IOSLog; elsewhere the report component's default.
void InstallDeviceInfoProvider();

}  // namespace Core::Platform
