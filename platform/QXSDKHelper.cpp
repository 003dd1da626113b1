/*
 * Adds analytics to the shared channel bridge: role events and payments are reported to
 * GameAnalytics and then passed to the host activity as the original text. Init starts the
 * analytics. A server selection (type 1) must come before the other role events, because it sets
 * the account that they update. JSON is checked before anything is reported or forwarded.
 */
#include "platform/QXSDKHelper.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "host/core/EditionSettings.h"
#include "host/core/GameConfig.h"
#include "net/TcpGameClientForLua.h"
#include "platform/SDKHelper.h"

namespace {

using nlohmann::json;

// Malformed text parses to a discarded value, which is not an object either, so one test rejects
// both broken JSON and valid JSON such as [1].
json ParseObject(const std::string& text, const char* what) {
    json doc = json::parse(text, nullptr, false);
    if (!doc.is_object())
        throw std::invalid_argument(std::string(what) + " is not a JSON object");
    return doc;
}

// A missing or null field gives empty text. A string comes back without quotes and other values as
// JSON text, so the number 12 gives "12".
std::string TextField(const json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end() || it->is_null())
        return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// A number, or a text that is one; anything else fails the payment.
double AmountField(const json& doc, const char* key) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_number())
        return it->get<double>();
    if (it != doc.end() && it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        double value = 0;
        // The whole text must be consumed: "6.00" gives 6, but "6 " and "6x" are refused. The
        // finite test is needed because from_chars also accepts "inf" and "nan".
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && ptr == text.data() + text.size() && !text.empty() &&
            std::isfinite(value))
            return value;
    }
    throw std::invalid_argument(std::string("payment ") + key + " is not a number");
}

// "roleLevel" as a whole number; 0 when it is not one.
int LevelField(const json& doc) {
    // Both 12 and "12" give 12, while 12.5, "12a" and 3000000000 give 0.
    auto it = doc.find("roleLevel");
    if (it == doc.end())
        return 0;
    if (it->is_number_integer()) {
        auto n = it->get<std::int64_t>();
        return n >= INT32_MIN && n <= INT32_MAX ? static_cast<int>(n) : 0;
    }
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        int value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && ptr == text.data() + text.size())
            return value;
    }
    return 0;
}

}  // namespace

void QXSDKHelper::Init(const std::string& callBackObjectName) {
    // The base Init comes first because it fetches the channel name that the analytics start
    // needs.
    AndroidChannelBridge::Init(callBackObjectName);
    sdk::GameAnalytics::Instance().Start(Core::EditionSettings::Current().analyticsAppId,
                                         channelName());
}

std::string QXSDKHelper::GetUserId() {
    return CallActivityText("GetUserId");
}

void QXSDKHelper::SubmitExtraData(const std::string& data, std::int32_t type) {
    json doc = ParseObject(data, "role data");
    auto& analytics = sdk::GameAnalytics::Instance();
    switch (type) {
        case 1: {  // select server
            std::string userId;
            if (SDKHelper* helper = SDKHelper::instance(); helper && helper->sdkParent())
                userId = helper->sdkParent()->GetUserId();
            // The account's address is kept for later events. While it is null, types 2 to 4 skip
            // the analytics but still reach the activity.
            account = &analytics.SetAccount(userId);
            // A serverID of 7 and a serverName of "North" give "7_North".
            analytics.SetGameServer(
                *account, TextField(doc, "serverID") + "_" + TextField(doc, "serverName"));
            break;
        }
        case 2:  // create role
            if (account) {
                analytics.SetAccountName(*account, TextField(doc, "roleName"));
                // A new role is reported at level 1 without reading "roleLevel".
                analytics.SetLevel(*account, 1);
            }
            break;
        case 3:  // enter game
            if (account)
                analytics.SetAccountName(*account, TextField(doc, "roleName"));
            break;
        case 4:  // level up
            if (account)
                analytics.SetLevel(*account, LevelField(doc));
            break;
        default:
            break;
    }
    CallActivity("SubmitExtraData", {data, type});
}

void QXSDKHelper::Pay(const std::string& payData) {
    TcpGameClientForLua::SetPaymentHoldOfIns(true);
    json doc = ParseObject(payData, "payment data");
    // Both amounts are read before the charge is reported, so a payment with a bad number reaches
    // neither the analytics nor the activity.
    double price = AmountField(doc, "price");
    double coin = AmountField(doc, "coin");
    sdk::GameAnalytics::Instance().OnChargeRequest(
        TextField(doc, "cpOrderId"), TextField(doc, "itemName"), price, "CNY", coin, "QXPay");
    CallActivity("Pay", {payData});
}

void QXSDKHelper::PaySuccess(const std::string& data) {
    sdk::GameAnalytics::Instance().OnChargeSuccess(data);
}

std::int32_t QXSDKHelper::GetSubChannelId() {
    // A positive channel id in the configuration wins; with no configuration, no record or an id
    // of 0 or less, the activity is asked.
    if (GameConfig* config = GameConfig::instance()) {
        if (const PlatformData* record = config->platformData(); record && record->channelId > 0)
            return record->channelId;
    }
    return CallActivityInt("GetSubChannelID");
}

void QXSDKHelper::CopyTextToClipboard(const std::string& text) {
    CallActivity("CopyTextToClipboard", {text});
}
std::int32_t QXSDKHelper::GetGameId() {
    return CallActivityInt("GetGameId");
}
void QXSDKHelper::KickOff() {
    CallActivity("kickOff");
}
std::string QXSDKHelper::GetDeviceId() {
    return CallActivityText("GetDeviceId");
}
std::string QXSDKHelper::GetIdentifyId() {
    return CallActivityText("GetIdentifyId");
}
std::string QXSDKHelper::GetMeta(const std::string& key) {
    return CallActivityText("GetMetaString", {key});
}

void QXSDKHelper::SubmitEvent(const std::string& type, const std::string& data) {
    (void)type;
    // Entries of the previous event are dropped first, so fields of two events never mix.
    event_dic.clear();
    event_list.clear();
    json doc = ParseObject(data, "event data");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        event_dic[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
}
