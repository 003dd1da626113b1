#pragma once
// The bridge of Android editions of platform kind QX_and: the channel's methods on the host
// activity, mirrored to the game-analytics SDK for account and payment events. The analytics
// application id is an edition setting (never logged).

#include <map>
#include <string>
#include <vector>

#include "platform/AndroidChannelBridge.h"
#include "sdk/GameAnalytics.h"

class QXSDKHelper : public AndroidChannelBridge {
public:
    QXSDKHelper() : AndroidChannelBridge(true) {}

    void Init(const std::string& callBackObjectName) override;
    std::string GetUserId() override;
    void SubmitExtraData(const std::string& data, std::int32_t type) override;
    void Pay(const std::string& payData) override;
    void PaySuccess(const std::string& data) override;
    std::int32_t GetSubChannelId() override;
    void CopyTextToClipboard(const std::string& text) override;
    std::int32_t GetGameId() override;
    void KickOff() override;
    std::string GetDeviceId() override;
    std::string GetIdentifyId() override;
    std::string GetMeta(const std::string& key) override;

    // Keeps an event's values as texts; nothing is sent.
    void SubmitEvent(const std::string& type, const std::string& data);

    sdk::GameAnalytics::Account* account = nullptr;  // set by a select-server submission
    std::map<std::string, std::string> event_dic;
    std::vector<std::string> event_list;

protected:
    const char* BridgeName() const override { return "QXSDKHelper"; }
};
