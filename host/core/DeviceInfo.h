#pragma once
// The device-information JSON as the reports read it, and its form for the log: the
// descriptive keys ("device_model", "os_name", "os_ver", "group_id") stay readable, every
// other value (the device id, the network address and anything unknown) is masked, so no
// identifier reaches the log in the clear.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

struct DeviceInfo {
    std::string udid;
    std::string device_model;
    std::string os_ver;
    std::string mac_addr;
    std::string os_name;
    int group_id = 0;
    // The keys that were missing or unusable, in reading order: a text key that is absent or
    // neither text nor a number, a "group_id" that is not a whole number in the int32 range.
    std::vector<std::string> unreadKeys;

    // None when the text is not a JSON object. Numbers given for text keys are read as
    // their JSON text; "group_id" may be a number or a decimal text.
    static std::optional<DeviceInfo> Parse(std::string_view json);

    // The JSON with its identifying values masked; a short note instead when the text is not
    // a JSON object; empty for an empty text.
    static std::string ForLog(std::string_view json);

    // "***" followed by the last four characters when the text is long enough for them not
    // to identify it and they are plain ASCII; "***" alone otherwise; empty stays empty.
    static std::string MaskIdentifier(std::string_view id);
};

}  // namespace Core
