// The device reports' sources per platform, and the Brask channel bridge, with the strict
// native side.

#include "platform/DeviceInfoBridges.h"

#include "host/core/DeviceInfo.h"
#include "host/core/LogHelp.h"
#include "host/core/PlatformDataAll.h"
#include "tests/platform/AndroidBridgeFixture.h"

namespace {

using Core::IDeviceInfoSource;
using engine::RuntimePlatform;

// Checks what the device report sources answer on each platform, then how the Brask component maps
// script calls onto the Android channel. Answers of the native side are scripted with AnswerFor
// before the code asks, and CallsOf shows which calls got through and with which arguments. SetUp
// installs a global provider, so that IDeviceInfoSource::Make hands out the platform sources, and
// TearDown withdraws it. The Brask test runs on the base fixture and so does without that
// provider.
class DeviceInfoBridgesTest : public AndroidBridgeTest {
protected:
    void SetUp() override {
        AndroidBridgeTest::SetUp();
        Core::Platform::InstallDeviceInfoProvider();
    }
    void TearDown() override {
        // Withdrawn before the base fixture is torn down, the reverse of the order in SetUp.
        IDeviceInfoSource::SetProvider(nullptr);
        AndroidBridgeTest::TearDown();
    }
};

TEST_F(DeviceInfoBridgesTest, DeviceJsonAndNetworkStatePerPlatform) {
    const std::string deviceJson =
        R"({"group_id":3,"device_model":"Pixel","mac_addr":"aa","udid":"u","os_name":"android","os_ver":"14"})";
    native->AnswerFor("", "GetDevicesInfo", deviceJson);
    native->AnswerFor("", "GetNetworkState", std::string("4g"));
    // The native side is strict, so a call that returns nothing gets an entry as well.
    native->AnswerFor("", "doRestart", {});
    struct Case {
        RuntimePlatform platform;
        std::string json, network;
    };
    // The scripted answers stay in place for all four rows, yet only the Android row returns them;
    // the others give the built-in sample and wifi.
    const Case cases[] = {
        {RuntimePlatform::Android, deviceJson, "4g"},
        {RuntimePlatform::IPhonePlayer, Core::BaseLog::kSampleDeviceInfo, "wifi"},
        {RuntimePlatform::LinuxPlayer, Core::BaseLog::kSampleDeviceInfo, "wifi"},
        {RuntimePlatform::WindowsEditor, Core::BaseLog::kSampleDeviceInfo, "wifi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        // The current platform is set along with the one passed to Make, because the fake activity
        // can be reached only while the engine reports Android.
        engine::Application::SetPlatform(c.platform);
        auto source = IDeviceInfoSource::Make(c.platform);
        EXPECT_EQ(source->GetDeviceInfo(), c.json);
        EXPECT_EQ(source->GetNetWorkState(), c.network);
        // Called on every platform; the count after the loop shows that just one of the four calls
        // reached the native side.
        source->ReStartApp(3);
    }
    ASSERT_EQ(CallsOf("doRestart").size(), 1u);  // only Android restarts
    EXPECT_EQ(CallsOf("doRestart")[0].args, std::vector<engine::NativeArg>{3});
    // The iPhone source gave the same report as the desktop ones in the loop, so its type is what
    // tells it apart.
    EXPECT_NE(dynamic_cast<Core::Platform::IOSLog*>(
                  IDeviceInfoSource::Make(RuntimePlatform::IPhonePlayer).get()),
              nullptr);
}

// Whatever the activity answers, the reader gives a description or none, and the log form
// never shows the device id or address.
TEST_F(DeviceInfoBridgesTest, HostileDeviceAnswersReadAsDefinedResults) {
    // readable tells whether Parse gives a value at all; groupId is compared only when it does.
    struct Case {
        std::string answer;
        bool readable;
        int groupId;
    };
    // A bad field does not spoil the record: "7" reads as 7, while 99999999999, -2147483649 (one
    // below the 32-bit minimum), 1.5 and "12x" leave group_id at 0. Text that is no JSON object,
    // such as [1,2,3] or the 5000 nested arrays, gives no record.
    const Case cases[] = {
        {"", false, 0},
        {"not json", false, 0},
        {"[1,2,3]", false, 0},
        {R"({"group_id":"7"})", true, 7},
        {R"({"group_id":99999999999,"udid":"0123456789abcdef"})", true, 0},
        {R"({"group_id":-2147483649})", true, 0},
        {R"({"group_id":1.5,"mac_addr":{"nested":[1]}})", true, 0},
        {R"({"group_id":"12x","udid":12345678901234567890})", true, 0},
        {R"({"udid":"\u0000\u0001\u0002\u0003\u0004\u0005"})", true, 0},
        {R"({"udid":")" + std::string(100000, 'u') + R"("})", true, 0},
        {std::string(5000, '[') + std::string(5000, ']'), false, 0},
    };
    engine::Application::SetPlatform(RuntimePlatform::Android);
    // One source serves all the cases, since AnswerFor replaces what the activity says before each
    // read.
    auto source = IDeviceInfoSource::Make(RuntimePlatform::Android);
    for (const auto& c : cases) {
        // The trace is cut to 40 characters because one answer is over 100,000 long; the size
        // still identifies it.
        SCOPED_TRACE(c.answer.substr(0, 40) + " (" + std::to_string(c.answer.size()) + " bytes)");
        native->AnswerFor("", "GetDevicesInfo", c.answer);
        std::string answer = source->GetDeviceInfo();
        auto info = Core::DeviceInfo::Parse(answer);
        EXPECT_EQ(info.has_value(), c.readable);
        if (!info)
            continue;
        EXPECT_EQ(info->group_id, c.groupId);
        // The log form is parsed again, so it has to stay readable JSON after the shortening.
        auto logged = Core::DeviceInfo::Parse(Core::DeviceInfo::ForLog(answer));
        ASSERT_TRUE(logged);
        // The same limit of seven characters holds for the 16-character udid and for the one of
        // 100,000.
        EXPECT_LE(logged->udid.size(), 7u);
        EXPECT_LE(logged->mac_addr.size(), 7u);
    }
}

TEST_F(DeviceInfoBridgesTest, WithoutAnActivityTheAndroidSourceSaysSoAndAnswersEmpty) {
    engine::Application::SetPlatform(RuntimePlatform::Android);
    // The source is made while the platform is still Android and keeps its kind when the platform
    // changes, so the queries below run in an Android source that finds no activity.
    auto source = IDeviceInfoSource::Make(RuntimePlatform::Android);
    engine::Application::SetPlatform(RuntimePlatform::LinuxPlayer);  // the fake has none then
    EXPECT_EQ(source->GetDeviceInfo(), "");
    EXPECT_EQ(source->GetNetWorkState(), "");
    // One line for each of the two queries.
    EXPECT_EQ(Logged(engine::LogKind::Log, "get static object fail ***"), 2u);
}

TEST_F(DeviceInfoBridgesTest, TheChannelIdComesFromTheChannelBridgeOnChannelEditions) {
    native->AnswerFor("", "GetSubChannelID", std::int32_t(31));
    StartEdition(PlatformDataEnum::QXAnd_Dev);
    // The record is copied, changed and set back, so the zero channel id takes effect through
    // SetPlatformData.
    PlatformData edition = *config->platformData();
    edition.channelId = 0;  // the channel bridge then asks the activity
    config->SetPlatformData(edition);
    Core::Platform::AndroidLog qx;
    EXPECT_EQ(qx.GetChannelId(), 31);
    EXPECT_EQ(Logged(engine::LogKind::Log, "channelId: 31"), 1u);

    // The tag and the record are switched together, so both name the same edition when the second
    // report object asks.
    config->platformTag = PlatformDataEnum::Orvik_Local;
    config->SetPlatformData(*PlatformDataAll::Find(PlatformDataEnum::Orvik_Local));
    Core::Platform::AndroidLog other;
    // The expected value is read from BaseLog, so this test holds no default of its own.
    EXPECT_EQ(other.GetChannelId(), Core::BaseLog().GetChannelId());  // the report's own
}

TEST_F(AndroidBridgeTest, BraskBridgeMapsOntoTheChannelWithoutAnalytics) {
    StartEdition(PlatformDataEnum::Orvik_Local);
    auto* go = engine::GameObject::Create("Brask");
    auto* brask = go->AddComponent<BraskSDKHelper>();
    // The activity answers with a number, while the bridge hands the id on as text: 4711 becomes
    // "4711".
    native->AnswerFor("", "GetUserId", std::int32_t(4711));
    native->AnswerFor("", "GetSubChannelID", std::int32_t(5));
    native->AnswerFor("", "SubmitExtraData", {});
    native->AnswerFor("", "Pay", {});
    // These two zeros decide the end of the test: no switch interface, and no exit panel of the
    // channel's own.
    native->AnswerFor("", "isSupportFunc", 0);
    native->AnswerFor("", "isSupportExit", 0);
    EXPECT_EQ(brask->GetUserId(), "4711");
    EXPECT_EQ(brask->GetSubChannelId(), 5);
    // Role data: only create-role and enter-game must be JSON.
    for (auto [type, data, accepted] : {std::tuple{1, "not json", true},
                                        {2, "not json", false},
                                        {3, "{", false},
                                        {3, R"({"roleName":"Hero"})", true},
                                        {4, "x", true}}) {
        SCOPED_TRACE(data);
        // Calls add up over the cases, so each one compares with the count before it: plus 1 when
        // accepted, plus 0 when refused. A refusal therefore happens before the native call.
        std::size_t before = CallsOf("SubmitExtraData").size();
        if (accepted)
            EXPECT_NO_THROW(brask->SubmitExtraData(data, type));
        else
            EXPECT_THROW(brask->SubmitExtraData(data, type), std::exception);
        EXPECT_EQ(CallsOf("SubmitExtraData").size(), before + (accepted ? 1 : 0));
    }
    EXPECT_THROW(brask->Pay("{bad"), std::exception);
    EXPECT_TRUE(Hold());  // raised before the check; the platform bridge lowers it on failure
    brask->Pay(R"({"cpOrderId":"o"})");
    // The malformed order is not among the calls, so the single entry belongs to the valid one.
    EXPECT_EQ(CallsOf("Pay").size(), 1u);
    // Cleared so that the counts below cover only the account switch and the exit request.
    engine::Log::ClearCapture();
    brask->SwitchAccount();  // neither interface: noted in the debug log
    EXPECT_EQ(Logged(engine::LogKind::Log, AndroidChannelBridge::kNoSwitchInterface), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Warning, AndroidChannelBridge::kNoSwitchInterface), 0u);
    brask->GetExitPanel();  // no exit of its own: the panel, without warnings
    EXPECT_EQ(Logged(engine::LogKind::Error, "UI_ExitPanel"), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Warning, "Brask"), 0u);
    // Checked last, so it covers role data, payment, switch and exit together.
    EXPECT_EQ(sdk::GameAnalytics::Instance().calls(), Lines{});
}

}  // namespace
