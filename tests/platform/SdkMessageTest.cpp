// Native string messages, the account-switch notice and the no-SDK bridge's answers.

#include <gtest/gtest.h>

#include "net/TcpGameClientForLua.h"
#include "platform/SDKFactory.h"
#include "platform/SDKHelper.h"
#include "platform/SdkMessage.h"

namespace {

using Core::Platform::SdkMessage;

// The data is everything after the first "::", so an order id or a reason holding "::" arrives
// whole.
TEST(SdkMessageTest, SplitsAtTheFirstDoubleColonAndKeepsTheRest) {
    struct Case {
        const char* message;
        const char* event;
        const char* data;
    };
    // Without a separator the whole text is the event, so payFail and payFail:: would both carry
    // empty data. In a:::b the first "::" starts at index 1, so the third colon belongs to the
    // data.
    const Case cases[] = {
        {"paySuccess::order7", "paySuccess", "order7"},
        {"payFail", "payFail", ""},
        {"loginSuccess::a::b", "loginSuccess", "a::b"},
        {"payFail::net::timeout::", "payFail", "net::timeout::"},
        {"x::", "x", ""},
        {"::d", "", "d"},
        {"::", "", ""},
        {"a:b::c", "a:b", "c"},
        {"a:::b", "a", ":b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto m = SdkMessage::Parse(c.message);
        EXPECT_EQ(m.event, c.event);
        EXPECT_EQ(m.data, c.data);
    }
}

TEST(SdkMessageTest, AccountSwitchNoticeBodyIsTheFourBytesOfTheMapTZero) {
    // SDKHelperTest expects the same body and command on the wire, so a change here has to be made
    // there too.
    EXPECT_EQ(SDKHelper::SwitchAccountBody(), (Solvane::Net::Bytes{0x81, 0xA1, 0x74, 0x00}));
    EXPECT_EQ(SDKHelper::SWITCH_ACCOUNT_CMD, 263);
}

TEST(SdkMessageTest, NoSdkBridgeAnswersTheDefaults) {
    // Built on its own, without a game object or SDKHelper, so these answers come from the bridge
    // alone.
    OrvikSDKHelper bridge;
    EXPECT_EQ(bridge.GetCpuInfo(), "--");
    EXPECT_EQ(bridge.IsSupportSwitchLogin(), 1);
    EXPECT_EQ(bridge.GetSubChannelId(), 0);
    EXPECT_EQ(bridge.ChangeStoreIdToGameId("s"), -1);
    EXPECT_EQ(bridge.GetBatteryLevel(), -1.0f);
    EXPECT_EQ(bridge.CallStringMethod("a", "b", "{}"), R"({"exist":"false"})");
    std::string failed;
    // The success callback fails the test if it runs, so PayFaild must take the failure path and
    // pass its reason on unchanged.
    bridge.SetSdkPayCallBack([](const std::string&) { FAIL(); },
                             [&](const std::string& d) { failed = d; });
    bridge.PayFaild("why");
    EXPECT_EQ(failed, "why");
}

}  // namespace
