/*
 * Passes the channel's user id, role reports and payments to the host activity, checking some
 * texts for valid JSON before they leave.
 */
#include "platform/BraskSDKHelper.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "net/TcpGameClientForLua.h"

namespace {
// Parsing runs with exceptions off, so bad text yields a discarded value that becomes one uniform
// invalid_argument.
void CheckJson(const std::string& text, const char* what) {
    if (nlohmann::json::parse(text, nullptr, false).is_discarded())
        throw std::invalid_argument(std::string(what) + " is not JSON");
}
}  // namespace

std::string BraskSDKHelper::GetUserId() {
    return std::to_string(CallActivityInt("GetUserId"));
}

void BraskSDKHelper::SubmitExtraData(const std::string& data, std::int32_t type) {
    if (type == 2 || type == 3)
        CheckJson(data, "role data");
    CallActivity("SubmitExtraData", {data, type});
}

void BraskSDKHelper::Pay(const std::string& payData) {
    // The hold is in force before the activity's payment method starts.
    TcpGameClientForLua::SetPaymentHoldOfIns(true);
    CheckJson(payData, "payment data");
    CallActivity("Pay", {payData});
}

std::int32_t BraskSDKHelper::GetSubChannelId() {
    return CallActivityInt("GetSubChannelID");
}
