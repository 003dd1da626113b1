// The Android bridges through real Lua scripts with a strict native side: the QX channel's
// start, payment (answered only by the native side's reply), role data and account switch,
// the Android bridge's readings and folders, and the back key.

#include "tests/platform/AndroidBridgeFixture.h"

#include <filesystem>

namespace {

using engine::FakeNativeSide;
using engine::NativeValue;

// The price is a string and the coin count a number; both forms are accepted, and the analytics
// record below shows them as 6 and 60.
const char* kPayData =
    R"({"cpOrderId":"ORDER-7","itemName":"gems","price":"6","coin":60,"roleId":"r1"})";

// The data goes into a single-quoted Lua string unescaped, so it must hold no single quote,
// backslash or line break. PayOk and PayFail are the fixture script's globals, whose printed lines
// the tests read.
std::string PayCall(const std::string& data) {
    return "sdk:Pay('" + data + "', PayOk, PayFail)";
}

// The bridge introduces itself to the activity with its object and method names, which is where
// later native messages are sent. The analytics starts under the sub-channel name that SetUp
// scripted, and its app id must stay out of the log.
TEST_F(AndroidBridgeTest, InitNamesTheObjectAndStartsTheAnalytics) {
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    ASSERT_NE(dynamic_cast<QXSDKHelper*>(Bridge()), nullptr);
    auto init = CallsOf("initCallBackObject");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].target, FakeNativeSide::kActivityClass);
    EXPECT_EQ(init[0].args,
              (std::vector<engine::NativeArg>{std::string("Main"), std::string("OnMessage")}));
    auto& analytics = sdk::GameAnalytics::Instance();
    EXPECT_EQ(analytics.calls(), Lines{"Start:qx-official"});
    EXPECT_EQ(analytics.appId(), Core::EditionSettings::kDefaultAnalyticsAppId);
    EXPECT_FALSE(LoggedAnywhere(Core::EditionSettings::kDefaultAnalyticsAppId));
}

TEST_F(AndroidBridgeTest, TheAnalyticsAppIdIsAnEditionSetting) {
    // The file is written before the edition starts, so the start finds the setting and uses it in
    // place of the default id.
    dir.Write("app/edition.json", R"({"analyticsAppId": "0123456789ABCDEF0123456789ABCDEF"})");
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    EXPECT_EQ(sdk::GameAnalytics::Instance().appId(), "0123456789ABCDEF0123456789ABCDEF");
}

struct ReplyCase {
    // The name becomes the suffix of the generated test name, so it may hold only letters, digits
    // and underscores.
    const char* name;
    bool fromOtherThread;
};

class QXPaymentTest : public AndroidBridgeTest, public testing::WithParamInterface<ReplyCase> {};

// The payment is followed through its two halves. The call itself raises the hold and records the
// charge request, but prints nothing; the paySuccess message then runs PayOk, lowers the hold and
// records the charge success under the same order id.
TEST_P(QXPaymentTest, PayReachesTheChannelAndSucceedsOnlyWhenTheReplyArrives) {
    native->ReplyTo("Pay", {{"paySuccess::ORDER-7"}, 2, GetParam().fromOtherThread});
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    Run(PayCall(kPayData));
    ASSERT_EQ(CallsOf("Pay").size(), 1u);
    EXPECT_EQ(CallsOf("Pay")[0].args, (std::vector<engine::NativeArg>{std::string(kPayData)}));
    EXPECT_TRUE(Printed().empty());  // nothing before the answer
    EXPECT_TRUE(Hold());
    // The reply may come from another thread, so the test runs frames until the line appears
    // instead of counting a fixed number of them.
    ASSERT_TRUE(FramesUntil([] { return !Printed().empty(); }));
    EXPECT_EQ(Printed(), Lines{"@pay ok"});
    EXPECT_FALSE(Hold());
    EXPECT_EQ(sdk::GameAnalytics::Instance().calls(),
              (Lines{"Start:qx-official", "OnChargeRequest:ORDER-7:gems:6:CNY:60:QXPay",
                     "OnChargeSuccess:ORDER-7"}));
}

INSTANTIATE_TEST_SUITE_P(Replies, QXPaymentTest,
                         testing::Values(ReplyCase{"MainThread", false},
                                         ReplyCase{"OtherThread", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each bad text is stopped before the channel and the analytics see it: broken JSON, an array in
// place of an object, a price that is no number, a missing coin count, a coin count too large for
// a double, and a null price. The script gets the same failure text for each.
TEST_F(AndroidBridgeTest, BadPaymentDataLowersTheHoldAndCallsFail) {
    // Pay is scripted although no call is expected. Left unscripted, a call that slipped through
    // would fail as a missing method and also end in "pay failed", hiding the difference from the
    // script's side.
    native->AnswerFor("", "Pay", {});
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    for (const char* bad : {"not json", "[1,2]", R"({"price":"six","coin":60})", R"({"price":6})",
                            R"({"price":6,"coin":"1e999"})", R"({"price":null,"coin":1})"}) {
        SCOPED_TRACE(bad);
        // Printed lines add up over a test, so the capture is emptied for each case to leave
        // exactly one line to compare.
        engine::Log::ClearCapture();
        Run(PayCall(bad));
        EXPECT_EQ(Printed(), Lines{"@pay fail pay failed"});
        EXPECT_FALSE(Hold());
    }
    EXPECT_TRUE(CallsOf("Pay").empty());
    EXPECT_EQ(sdk::GameAnalytics::Instance().calls(), Lines{"Start:qx-official"});
}

// Here the data is good and the native call itself fails. No reply can follow such a call, so the
// hold has to come down at once or the script would wait on it for good.
TEST_F(AndroidBridgeTest, AFailingPayCallLowersTheHoldAndCallsFail) {
    native->FailFor("", "Pay", "the channel crashed");
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    Run(PayCall(kPayData));
    EXPECT_EQ(Printed(), Lines{"@pay fail pay failed"});
    EXPECT_FALSE(Hold());
}

TEST_F(AndroidBridgeTest, PayFailAndSilenceNeverRunSuccess) {
    native->ReplyTo("Pay", {{"payFail::cancelled::by user"}, 1, false});
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    Run(PayCall(kPayData));
    // The hold going down is the only sign that payFail was handled, since it prints nothing. The
    // five frames after it would reveal a callback that runs late.
    ASSERT_TRUE(FramesUntil([&] { return !Hold(); }));
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Printed().empty());  // a failure message runs no callback

    // An empty message list means the call succeeds but no answer is sent. Neither callback runs
    // in twenty frames and the hold stays up, so the bridge has no time-out of its own within that
    // span.
    native->ReplyTo("Pay", {{}, 1, false});  // silence
    Run(PayCall(kPayData));
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_TRUE(Printed().empty());
    EXPECT_TRUE(Hold());  // unanswered, it stays
}

TEST_F(AndroidBridgeTest, RepliesWaitForInitCallBackObject) {
    // A bridge that has not started has not named its object: the native side cannot answer.
    native->ReplyTo("login", {{"loginSuccess"}, 0, false});
    // This calls the activity directly, before the bridge exists. The scripted reply is not
    // queued, as there is no object to send it to; the same script answers AutoLogin once the
    // edition has started.
    native->Call(*native->CurrentActivity(), "login", {});
    EXPECT_EQ(native->pendingReplies(), 0u);
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    Run("sdk:AutoLogin()");
    ASSERT_TRUE(FramesUntil([] { return !Printed().empty(); }));
    EXPECT_EQ(Printed(), Lines{"@login ok"});
}

TEST_F(AndroidBridgeTest, TheAndroidBridgeWithoutAPaySdkFailsAtOnce) {
    StartEdition(PlatformDataEnum::Orvik_Local);
    // typeid compares the exact class. A dynamic_cast, as used for the QX bridge, would also
    // accept a class derived from this one.
    ASSERT_EQ(typeid(*Bridge()), typeid(AndriodSDKParent));
    Run(R"(sdk:SetSdkPayCallBack(function(d) print('@bridge ok') end,
                                 function(d) print('@bridge fail ' .. d) end))");
    Run(PayCall(kPayData));
    // Both failure callbacks run within the call, the bridge's own before the one given to Pay,
    // and no frame is needed in between.
    EXPECT_EQ(Printed(), (Lines{"@bridge fail pay not supported", "@pay fail pay not supported"}));
    EXPECT_FALSE(Hold());
    EXPECT_TRUE(CallsOf("Pay").empty());
}

// The network kind picks the source: 0 when there is none, the last pushed value on a local
// network, and the activity's own answer, fraction included, on a carrier.
TEST_F(AndroidBridgeTest, SignalStrengthFollowsTheNetworkAndThePushedValues) {
    native->AnswerFor("", "GetSignalStrength", NativeValue(2.5f));
    StartEdition(PlatformDataEnum::Orvik_Local);
    using R = engine::NetworkReachability;
    struct Case {
        R reachability;
        const char* pushed;  // nullptr: nothing pushed
        float expected;
    };
    // The rows depend on their order, because a pushed value stays until a valid one replaces it.
    // Fractions are cut toward zero, so 3.7 gives 3 and -2.9 gives -2. The texts after that are
    // not numbers, not finite or outside the 32-bit integer range, and leave -2 in place.
    // 2147483647.9 is still accepted, as its whole part fits. The last row shows that a pushed 5
    // does not count without a network.
    const Case cases[] = {
        {R::NotReachable, nullptr, 0.0f},   {R::ViaLocalArea, nullptr, -1.0f},
        {R::ViaLocalArea, "3.7", 3.0f},     {R::ViaLocalArea, "-2.9", -2.0f},
        {R::ViaLocalArea, "strong", -2.0f}, {R::ViaLocalArea, "nan", -2.0f},
        {R::ViaLocalArea, "inf", -2.0f},    {R::ViaLocalArea, "-infinity", -2.0f},
        {R::ViaLocalArea, "3e9", -2.0f},    {R::ViaLocalArea, "-2147483649", -2.0f},
        {R::ViaLocalArea, "", -2.0f},       {R::ViaLocalArea, "2147483647.9", 2147483647.0f},
        {R::ViaCarrier, nullptr, 2.5f},     {R::NotReachable, "5", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pushed ? c.pushed : "(none)");
        engine::Application::SetInternetReachability(c.reachability);
        if (c.pushed)
            Run(std::string("sdk:OnSignalStrengthsChanged('") + c.pushed + "')");
        Run("s = sdk:GetSignalStrength()");
        EXPECT_EQ(Global<float>("s"), c.expected);
    }
}

// The level is multiplied by 100 with no clamp and no special case, so -1 reaches the script as
// -100.
TEST_F(AndroidBridgeTest, BatteryIsTheEnginesLevelInPercent) {
    StartEdition(PlatformDataEnum::Orvik_Local);
    for (auto [level, expected] : {std::pair{-1.0f, -100.0f}, {0.5f, 50.0f}, {1.0f, 100.0f}}) {
        engine::SystemInfo::SetBatteryLevel(level);
        Run("b = sdk:GetBatteryLevel()");
        EXPECT_EQ(Global<float>("b"), expected);
    }
}

TEST_F(AndroidBridgeTest, ActivityQueriesAndTheirFailures) {
    // The activity answers with a JSON text, and the script receives only its result field, here
    // 42.
    native->AnswerFor("", "callStringMethod", std::string(R"({"exits":"true","result":"42"})"));
    native->AnswerFor("", "CopyTextToClipboard", {});
    native->AnswerFor("", "SetChannelVersion", {});
    // A failing CPU query is turned into the text "error" and the script runs on, unlike the notch
    // query below, which stops it.
    native->FailFor("", "GetCpuInfo", "no such method");
    StartEdition(PlatformDataEnum::Orvik_Local);
    // A missing method reaches the script as an error (only the CPU query answers "error").
    EXPECT_FALSE(Lua().DoString("sdk:GetNotchInfoStr()", "=test"));
    EXPECT_EQ(Logged(engine::LogKind::Error, "GetNotchInfoStr: no such method"), 1u);
    // Scripting the method now replaces the failure just seen, so the same call succeeds in the
    // next script.
    native->AnswerFor("", "GetNotchInfoStr", std::string("notch:80"));
    Run(R"(notch = sdk:GetNotchInfoStr() cpu = sdk:GetCpuInfo()
           r = sdk:GetCallStringMethodResult('Util', 'answer', '{}')
           sdk:CopyTextToClipboard('hello') sdk:SetChannelVersion('v2'))");
    EXPECT_EQ(Global<std::string>("notch"), "notch:80");
    EXPECT_EQ(Global<std::string>("cpu"), "error");
    EXPECT_EQ(Global<std::string>("r"), "42");
    EXPECT_EQ(CallsOf("callStringMethod").at(0).args,
              (std::vector<engine::NativeArg>{std::string("Util"), std::string("answer"),
                                              std::string("{}")}));
    EXPECT_EQ(CallsOf("CopyTextToClipboard").at(0).args,
              std::vector<engine::NativeArg>{std::string("hello")});
}

TEST_F(AndroidBridgeTest, UserInfoGoesToTheCrashReportAgentAndIsNeverLogged) {
    StartEdition(PlatformDataEnum::Orvik_Local);
    Run("sdk:SetUserInfo('user-4711')");
    // The agent's record holds the length of the id instead of the id: "user-4711" has 9
    // characters.
    EXPECT_EQ(sdk::CrashReportAgent::Instance().calls().back(), "SetUserId:9");
    EXPECT_FALSE(LoggedAnywhere("user-4711"));
}

// A channel id of 12 in the record is returned without asking the activity. A 0 stands for "not
// set" and leads to a native query, which answers 77.
TEST_F(AndroidBridgeTest, TheChannelIdComesFromTheEditionRecordUnlessItIsZero) {
    native->AnswerFor("", "GetSubChannelID", std::int32_t(77));
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    for (auto [recordId, expected, asked] : {std::tuple{12, 12, false}, {0, 77, true}}) {
        SCOPED_TRACE(recordId);
        // The record is copied, changed and set again as a whole, so its other fields keep the
        // values the edition started with.
        PlatformData edition = *config->platformData();
        edition.channelId = recordId;
        config->SetPlatformData(edition);
        // Recorded calls add up over both passes, so only growth past this count shows that this
        // query went to the activity.
        std::size_t before = CallsOf("GetSubChannelID").size();
        Run("ch = sdk:GetSubChannelId()");
        EXPECT_EQ(Global<int>("ch"), expected);
        EXPECT_EQ(CallsOf("GetSubChannelID").size() > before, asked);
    }
}

// A channel with its own account switch gets switchLogin, one with only a logout gets logout, and
// in both cases the script's action waits for the onSwitchAccount message. With neither, a warning
// is logged and the action runs within the call.
TEST_F(AndroidBridgeTest, AccountSwitchUsesWhatTheChannelSupports) {
    struct Case {
        int switchLogin, logout;
        const char* expectedCall;  // nullptr: no channel call, the switch runs at once
    };
    const Case cases[] = {{1, 1, "switchLogin"}, {0, 1, "logout"}, {0, 0, nullptr}};
    native->AnswerFor("", "switchLogin", {});
    native->AnswerFor("", "logout", {});
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedCall ? c.expectedCall : "neither");
        // The last argument ties the answer to one question, so isSupportFunc can say yes to
        // "switchLogin" and no to "logout" in the same pass.
        native->AnswerFor("", "isSupportFunc", c.switchLogin, std::string("switchLogin"));
        native->AnswerFor("", "isSupportFunc", c.logout, std::string("logout"));
        engine::Log::ClearCapture();
        std::size_t switches = CallsOf("switchLogin").size(), logouts = CallsOf("logout").size();
        Run("sdk:SwitchLogin(function() print('@switch action') end)");
        if (c.expectedCall) {
            // The sum growing by exactly one rules out that both calls were made; the next check
            // tells which of the two it was.
            EXPECT_EQ(CallsOf("switchLogin").size() + CallsOf("logout").size(),
                      switches + logouts + 1);
            EXPECT_EQ(CallsOf(c.expectedCall).size(),
                      (std::string(c.expectedCall) == "logout" ? logouts : switches) + 1);
            EXPECT_TRUE(Printed().empty());  // the action waits for the SDK's message
            Native("onSwitchAccount");
        } else {
            EXPECT_EQ(Logged(engine::LogKind::Warning, AndroidChannelBridge::kNoSwitchInterface),
                      1u);
        }
        EXPECT_EQ(Printed(), Lines{"@switch action"});
    }
}

// The first press finds a channel with an exit of its own and calls it. The second finds none, so
// the game's exit panel is asked for instead.
TEST_F(AndroidBridgeTest, TheBackKeyHandsTheExitToAChannelThatHasOne) {
    native->AnswerFor("", "exit", {});
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    // The expected numbers are running totals, since neither calls nor logs are cleared between
    // presses. In the second row the 1 for exits therefore means no new exit call.
    for (auto [supportsExit, exits, panelRequests] : {std::tuple{1, 1u, 0u}, {0, 1u, 1u}}) {
        native->AnswerFor("", "isSupportExit", supportsExit);
        engine::Input::SetKeyDown(engine::KeyCode::Escape);
        Frame();
        EXPECT_EQ(CallsOf("exit").size(), exits);
        EXPECT_EQ(Logged(engine::LogKind::Error, "UI_ExitPanel"), panelRequests);
        // This warning appears on each press, whether or not the channel has an exit, hence 1 and
        // then 2.
        EXPECT_EQ(Logged(engine::LogKind::Warning, "QXSDKHelper.GetExitPanel"),
                  static_cast<std::size_t>(supportsExit ? 1 : 2));
    }
}

// Each submission goes on to the channel, but the analytics ignores role data until a type 1
// submission has set the account and the server. From then on, type 2 sets the name and level 1,
// and type 4 sets the level.
TEST_F(AndroidBridgeTest, RoleDataFeedsTheAnalyticsOnlyAfterASelectServer) {
    native->AnswerFor("", "SubmitExtraData", {});
    native->AnswerFor("", "GetUserId", std::string("u-123"));
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    auto& analytics = sdk::GameAnalytics::Instance();
    struct Case {
        int type;
        const char* data;
        Lines analyticsAfter;  // added to the record by this submission
    };
    // The rows build on each other: the first two must come before the type 1 row. The same type 4
    // that adds nothing there sets a level later, where "high" cannot be read as a number and
    // becomes 0, while the text "12" becomes 12.
    const Case cases[] = {
        {3, R"({"roleName":"Hero"})", {}},  // enter game before select server
        {4, R"({"roleLevel":5})", {}},
        {1, R"({"serverID":7,"serverName":"Dawn"})", {"SetAccount", "SetGameServer:7_Dawn"}},
        {2, R"({"roleName":"Hero"})", {"SetAccountName:Hero", "SetLevel:1"}},
        {4, R"({"roleLevel":"high"})", {"SetLevel:0"}},
        {4, R"({"roleLevel":"12"})", {"SetLevel:12"}},
        {5, R"({})", {}},
    };
    std::size_t submitted = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        std::size_t before = analytics.calls().size();
        Run("sdk:SubmitExtraData('" + std::string(c.data) + "', " + std::to_string(c.type) + ")");
        // Only what this submission added is compared; the offset skips the Start entry and the
        // earlier rows.
        Lines added(analytics.calls().begin() + static_cast<long>(before), analytics.calls().end());
        EXPECT_EQ(added, c.analyticsAfter);
        EXPECT_EQ(CallsOf("SubmitExtraData").size(), ++submitted);  // every type reaches it
    }
    EXPECT_EQ(analytics.accountId(), std::optional<std::string>("u-123"));
    EXPECT_FALSE(LoggedAnywhere("u-123"));
    // Text that is not JSON raises an error in the script instead of being passed over silently.
    EXPECT_FALSE(Lua().DoString("sdk:SubmitExtraData('not json', 3)", "=test"));
}

TEST_F(AndroidBridgeTest, NativeSideReachesTheBridgeByName) {
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    engine::NativeMessages::Send("Main", SDKParent::kNativeMessageMethod, "loginSuccess");
    Frame();
    EXPECT_EQ(Printed(), Lines{"@login ok"});
    // Called straight from the script, these handlers act within the call, so no frame follows.
    // The quit request they leave behind is cleared in TearDown.
    Run("sdk:_LoginFail() sdk.sdkParent:_OnMessage('loginSuccess') sdk:_OnMsgSdkExit()");
    EXPECT_EQ(Printed(), (Lines{"@login ok", "@login fail", "@login ok"}));
    EXPECT_TRUE(engine::Application::quitRequested());
}

// The channel's own answer wins when it is not zero and is passed on unchanged, so 2 stays 2. Only
// a 0 makes the bridge ask about logout, whose support then counts as support for switching.
TEST_F(AndroidBridgeTest, SwitchLoginSupportFallsBackToLogout) {
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    for (auto [own, logout, expected] : {std::tuple{1, 0, 1}, {0, 1, 1}, {0, 0, 0}, {2, 0, 2}}) {
        native->AnswerFor("", "IsSupportSwitchLogin", own);
        native->AnswerFor("", "isSupportFunc", logout, std::string("logout"));
        Run("s = sdk:IsSupportSwitchLogin()");
        EXPECT_EQ(Global<int>("s"), expected) << own << " " << logout;
    }
}

// Device bridges without a pay SDK fail a payment at once; only the desktop bridge keeps the
// instant success.
struct PayCase {
    const char* name;
    engine::RuntimePlatform device;
    PlatformDataEnum edition;
    // The one line the script is expected to print, which tells both the callback that ran and its
    // reason.
    const char* outcome;
};

class NoPaySdkTest : public AndroidBridgeTest, public testing::WithParamInterface<PayCase> {};

TEST_P(NoPaySdkTest, PaymentOutcomeWithoutAnAnswer) {
    // This replaces the Android platform chosen in SetUp and has to come before the edition
    // starts, because the bridge is created during the start.
    engine::Application::SetPlatform(GetParam().device);
    StartEdition(GetParam().edition);
    Run(PayCall(kPayData));
    // No frame runs after the payment call, so the outcome has to be printed within it.
    EXPECT_EQ(Printed(), Lines{GetParam().outcome});
    EXPECT_FALSE(Hold());
    EXPECT_TRUE(CallsOf("Pay").empty());
}

// Device and edition both matter. Orvik_Local fails on the two phone platforms and succeeds on the
// desktop, yet a QX iOS edition fails even on the desktop.
INSTANTIATE_TEST_SUITE_P(
    Bridges, NoPaySdkTest,
    testing::Values(PayCase{"Android", engine::RuntimePlatform::Android,
                            PlatformDataEnum::Orvik_Local, "@pay fail pay not supported"},
                    PayCase{"IPhone", engine::RuntimePlatform::IPhonePlayer,
                            PlatformDataEnum::Orvik_Local, "@pay fail pay not supported"},
                    PayCase{"QXOnIPhone", engine::RuntimePlatform::IPhonePlayer,
                            PlatformDataEnum::QXIos_Dev, "@pay fail pay not supported"},
                    PayCase{"QXOnDesktop", engine::RuntimePlatform::LinuxPlayer,
                            PlatformDataEnum::QXIos_Release01, "@pay fail pay not supported"},
                    PayCase{"Desktop", engine::RuntimePlatform::LinuxPlayer,
                            PlatformDataEnum::Orvik_Local, "@pay ok"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
