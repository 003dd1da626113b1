#pragma once
// A second Android channel bridge, for another publisher: the channel's methods on the host
// activity, without analytics. The factory never chooses it; it is complete all the same.

#include <string>

#include "platform/AndroidChannelBridge.h"

class BraskSDKHelper : public AndroidChannelBridge {
public:
    BraskSDKHelper() : AndroidChannelBridge(false) {}

    std::string GetUserId() override;  // the channel's integer id as decimal text
    void SubmitExtraData(const std::string& data, std::int32_t type) override;
    void Pay(const std::string& payData) override;
    std::int32_t GetSubChannelId() override;

protected:
    const char* BridgeName() const override { return "BraskSDKHelper"; }
};
