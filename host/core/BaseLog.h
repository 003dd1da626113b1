#pragma once
// The device information without a platform SDK (editor, desktop, and any platform whose
// bridge gives nothing better): fixed answers, a sample device, the report component's own
// channel id, and no restart.

#include "host/core/IDeviceInfoSource.h"

namespace Core {

class BaseLog : public IDeviceInfoSource {
public:
    static constexpr const char* kNetworkState = "wifi";
    // The sample device; its id and address are made-up values that no device has.
    static constexpr const char* kSampleUdid = "00000000-0000-4000-8000-000000000000";
    static constexpr const char* kSampleDeviceInfo =
        R"({"group_id":2,"device_model":"Solvane Sample Phone","mac_addr":"02:00:00:00:00:00",)"
        R"("udid":"00000000-0000-4000-8000-000000000000","os_name":"android","os_ver":"4.3"})";

    std::string GetNetWorkState() override { return kNetworkState; }
    std::string GetDeviceInfo() override { return kSampleDeviceInfo; }
    // The channel id the live report component holds (its initial one without a component).
    int GetChannelId() override;
    void ReStartApp(int delay) override { (void)delay; }
};

}  // namespace Core
