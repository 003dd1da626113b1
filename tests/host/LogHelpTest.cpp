// The report component against a real loopback HTTP server: the form's fields, order and
// encoding, the signature, the addresses, fire-and-forget requests that end on later frames,
// cancellation at quit and at destruction, and what reaches the log.

#include "host/core/LogHelp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/ScriptedUrlTransport.h"
#include "engine/UrlRequest.h"
#include "host/core/BaseLog.h"
#include "host/core/GameConfig.h"
#include "host/core/IDeviceInfoSource.h"
#include "host/core/Md5.h"
#include "tests/host/PlayerFixture.h"
#include "tests/support/HttpTestServer.h"

namespace {

using testing_support::HttpBehaviour;
using testing_support::HttpTestServer;

// A secret with characters that a careless form or log would mangle or show.
constexpr const char* kSecret = "s3cr3t+&=salt";
// Differs from the fake source's 4321, so a test can tell whether a channel id came from the
// edition or from the device source.
constexpr int kEditionChannel = 7;

// A device source whose answers the test sets; it counts what the component asks.
struct FakeDeviceSource : Core::IDeviceInfoSource {
    // Kept outside the source because the provider hands the source over in a unique_ptr; the test
    // goes on setting answers and reading counts through this struct afterwards.
    struct Answers {
        std::string deviceInfo;
        std::string network = "4g";
        int channelId = 4321;
        std::vector<int> restarts;
        int networkQueries = 0;
    };
    explicit FakeDeviceSource(Answers* answers) : answers(answers) {}
    std::string GetNetWorkState() override {
        ++answers->networkQueries;
        return answers->network;
    }
    std::string GetDeviceInfo() override { return answers->deviceInfo; }
    int GetChannelId() override { return answers->channelId; }
    void ReStartApp(int delay) override { answers->restarts.push_back(delay); }
    Answers* answers;
};

// Hostile values: spaces, '&', '=', '+', '/', and non-ASCII text.
constexpr const char* kHostileDevice =
    R"({"group_id":"12","device_model":"Pixel 7 Pro/Ä","mac_addr":"AA:BB:CC:DD:EE:FF",)"
    R"("udid":"dev id&x=1+2/Ω","os_name":"android","os_ver":"14"})";
// Has to equal the udid in the device text above, since both the expected signature and the
// masking test depend on it.
constexpr const char* kHostileUdid = "dev id&x=1+2/Ω";
// MD5 of the device id followed by the secret.
constexpr const char* kHostileSign = "addf5cee5e87f62c876b4a512e49ee1e";
// The form of every report for the hostile device, app version "1.2.3 beta+1" and network
// "4g & more=fast".
constexpr const char* kHostileForm =
    "sign=addf5cee5e87f62c876b4a512e49ee1e"
    "&device_model=Pixel%207%20Pro%2F%C3%84"
    "&os_name=android"
    "&os_ver=14"
    "&mac_addr=AA%3ABB%3ACC%3ADD%3AEE%3AFF"
    "&udid=dev%20id%26x%3D1%2B2%2F%CE%A9"
    "&app_ver=1.2.3%20beta%2B1"
    "&network=4g%20%26%20more%3Dfast"
    "&platform_tag=Orvik"
    "&group_id=12"
    "&channel_id=4321";

// The fixture supplies the three things a report is made from: an edition with a host and secret,
// a device source, and a local server that records what arrives. Tests build the component, send
// reports and step frames until the server has them.
class LogHelpTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The secret has to match kSecret, because the expected signatures are computed from it.
        dir.Write("app/edition.json", std::string(R"({"clientSecret":"s3cr3t+&=salt"})"));
        for (const char* path :
             {"/log/activation", "/log/update", "/log/decodeStart", "/log/decode1", "/log/decode2",
              "/log/decode3", "/log/decode4", "/log/decodeFinish"})
            server.Put(path, "ok");
    }

    void TearDown() override {
        // The provider installed by UseFakeAndroidSource captures this fixture, so it is removed
        // before the fixture goes away.
        Core::IDeviceInfoSource::SetProvider(nullptr);
        PlayerFixture::TearDown();
    }

    // The settings component, with the edition's host on the loopback server.
    GameConfig* MakeConfig() {
        auto* config = engine::GameObject::Create("Config")->AddComponent<GameConfig>();
        // Takes a copy of the edition, so the changed host and channel count only once
        // SetPlatformData hands them back.
        PlatformData edition = *config->platformData();
        edition.host = server.Url("/");
        edition.channelId = kEditionChannel;
        config->SetPlatformData(edition);
        return config;
    }

    // An Android player whose device source is the fake.
    void UseFakeAndroidSource() {
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        Core::IDeviceInfoSource::SetProvider([this](engine::RuntimePlatform platform) {
            EXPECT_EQ(platform, engine::RuntimePlatform::Android);
            return std::make_unique<FakeDeviceSource>(&answers);
        });
    }

    LogHelp* MakeReports(const std::string& name = "Reports") {
        return engine::GameObject::Create(name)->AddComponent<LogHelp>();
    }

    // The answers, the provider and the settings come first because the component reads them while
    // it wakes, which happens as it is added. The version is set afterwards, through the
    // component's own setter.
    LogHelp* MakeHostileReports() {
        answers.deviceInfo = kHostileDevice;
        answers.network = "4g & more=fast";
        UseFakeAndroidSource();
        MakeConfig();
        LogHelp* reports = MakeReports();
        reports->SetAppVer("1.2.3 beta+1");
        return reports;
    }

    // Steps frames (the transfers run on other threads) until the server has seen `count`
    // requests and the component holds none; bounded.
    bool RunUntilReceived(const LogHelp& reports, std::size_t count) {
        // Both conditions are needed: the server may have recorded a request whose answer the
        // component has not yet taken in on a frame. The limit is 3000 steps with at least 1 ms
        // each, so a report that is lost ends in false after some seconds rather than a hang.
        for (int i = 0; i < 3000; ++i) {
            if (server.Requests().size() >= count && reports.reportsInFlight() == 0)
                return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Leaves out the wait for reportsInFlight() to reach 0, which would not happen in the tests
    // where the server holds its answer back.
    bool RunUntilServerSaw(std::size_t count) {
        for (int i = 0; i < 3000 && server.Requests().size() < count; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return server.Requests().size() >= count;
    }

    HttpTestServer server;
    FakeDeviceSource::Answers answers;
};

TEST_F(LogHelpTest, WakingReadsTheDeviceOnceAndSignsItsIdWithTheSecret) {
    LogHelp* reports = MakeHostileReports();
    ASSERT_EQ(LogHelp::instance(), reports);
    EXPECT_EQ(reports->content, kHostileDevice);
    EXPECT_EQ(reports->GetDeviceInfo(), kHostileDevice);
    EXPECT_EQ(reports->udid, kHostileUdid);
    EXPECT_EQ(reports->device_model, "Pixel 7 Pro/Ä");
    EXPECT_EQ(reports->mac_addr, "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(reports->os_name, "android");
    EXPECT_EQ(reports->os_ver, "14");
    EXPECT_EQ(reports->group_id, 12);
    EXPECT_EQ(reports->logSign, kHostileSign);
    EXPECT_EQ(reports->channel_id, 4321) << "the source's channel id replaces the edition's";
    EXPECT_EQ(reports->app_ver, "1.2.3 beta+1");
}

TEST_F(LogHelpTest, TheActivationReportPostsTheFieldsInOrderUrlEncoded) {
    LogHelp* reports = MakeHostileReports();
    reports->ActiveGameHttpRequest();
    ASSERT_TRUE(RunUntilReceived(*reports, 1));

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/log/activation");
    // Compares the whole body, so the order of fields counts, as does the encoding of a space as
    // %20 and a plus as %2B.
    EXPECT_EQ(requests[0].body, kHostileForm);
    EXPECT_EQ(answers.networkQueries, 1) << "the network state is asked when the report is built";
}

TEST_F(LogHelpTest, TheUpdateReportAddsItsTimesAndStatusAfterTheCommonFields) {
    LogHelp* reports = MakeHostileReports();
    // A failed update that started 40 seconds before now.
    clock->SetWallMillis(1767225640999);
    // The clock's 1767225640999 ms are 1767225640 whole seconds; the 999 ms are cut off, not
    // rounded up. That is the start 1767225600 plus the 40 seconds passed as the last argument.
    reports->UpdateVersionHttpRequest(1767225600, -1, 40);
    ASSERT_TRUE(RunUntilReceived(*reports, 1));

    auto requests = server.RequestsFor("/log/update");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, std::string(kHostileForm) +
                                    "&reach_update_time=1767225600&update_status=-1"
                                    "&update_time=1767225640&use_time=40");
}

TEST_F(LogHelpTest, EachReportGoesToItsAddressUnderTheEditionHost) {
    LogHelp* reports = MakeHostileReports();
    struct Case {
        void (*send)(LogHelp&);
        const char* path;
    };
    const Case cases[] = {
        {[](LogHelp& r) { r.ActiveGameHttpRequest(); }, "/log/activation"},
        {[](LogHelp& r) { r.UpdateVersionHttpRequest(1767225600, 0, 0); }, "/log/update"},
        {[](LogHelp& r) { r.DecodeGameStartHttp(); }, "/log/decodeStart"},
        {[](LogHelp& r) { r.DecodeGameFinishHttp(1); }, "/log/decode1"},
        {[](LogHelp& r) { r.DecodeGameFinishHttp(2); }, "/log/decode2"},
        {[](LogHelp& r) { r.DecodeGameFinishHttp(4); }, "/log/decode4"},
        {[](LogHelp& r) { r.DecodeGameFinishHttpRequest(); }, "/log/decodeFinish"},
    };
    for (const auto& c : cases) {
        // Starts each case from no recorded requests; otherwise RunUntilReceived would be
        // satisfied by the previous case's request.
        server.ClearRequests();
        c.send(*reports);
        ASSERT_TRUE(RunUntilReceived(*reports, 1)) << c.path;
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u) << c.path;
        EXPECT_EQ(requests[0].path, c.path);
        // With start 0, rfind can match only at the beginning, so this is a prefix test; the
        // update report has more fields after the common ones.
        EXPECT_EQ(requests[0].body.rfind(kHostileForm, 0), 0u) << c.path;
    }
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Log, "DecodeGameStartHttp"), 1u);
}

TEST_F(LogHelpTest, ReportsAreFireAndForgetAndEndOnLaterFrames) {
    LogHelp* reports = MakeHostileReports();
    server.SetBehaviour("/log/decodeFinish", HttpBehaviour::Status(500));
    reports->ActiveGameHttpRequest();
    reports->DecodeGameFinishHttpRequest();
    EXPECT_EQ(reports->reportsInFlight(), 2u) << "nothing ends inside the sending call";

    ASSERT_TRUE(RunUntilReceived(*reports, 2));
    EXPECT_EQ(engine::UrlRequest::inFlightCount(), 0u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, ""), 0u)
        << "a failed report is silent";
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "LogHelp"), 0u);
}

TEST_F(LogHelpTest, ReportsInFlightAreCancelledAtQuitWithoutWaitingForTheServer) {
    LogHelp* reports = MakeHostileReports();
    server.SetBehaviour("/log/activation", HttpBehaviour::StallHeaders());
    reports->ActiveGameHttpRequest();
    // Waits until the request has reached the server; quitting earlier could cancel it before it
    // was sent and test less.
    ASSERT_TRUE(RunUntilServerSaw(1));
    EXPECT_EQ(reports->reportsInFlight(), 1u) << "the server has not answered";

    player->QuitNow();  // returns although the server still holds the answer back
    EXPECT_EQ(engine::UrlRequest::inFlightCount(), 0u);
    EXPECT_EQ(LogHelp::instance(), nullptr);
}

TEST_F(LogHelpTest, DestroyingTheComponentCancelsItsReports) {
    LogHelp* reports = MakeHostileReports();
    server.SetBehaviour("/log/activation", HttpBehaviour::StallHeaders());
    server.SetBehaviour("/log/decodeStart", HttpBehaviour::StallHeaders());  // both stay open
    reports->ActiveGameHttpRequest();
    reports->DecodeGameStartHttp();
    ASSERT_TRUE(RunUntilServerSaw(2));
    ASSERT_EQ(engine::UrlRequest::inFlightCount(), 2u);

    // No frame follows, so the cancelling and the clearing of the instance have to happen within
    // the destruction itself.
    engine::Object::DestroyImmediate(reports->gameObject());
    EXPECT_EQ(engine::UrlRequest::inFlightCount(), 0u);
    EXPECT_EQ(LogHelp::instance(), nullptr);
}

TEST_F(LogHelpTest, AtMostABoundedNumberOfReportsIsHeldAtOnce) {
    auto net = std::make_shared<engine::ScriptedUrlTransport>();
    // An answer that never comes keeps each report in its slot, so the bound is reached whatever
    // the timing.
    engine::ScriptedAnswer never;
    never.never = true;
    net->SetDefaultAnswer(never);
    engine::UrlRequest::SetTransport(net);
    LogHelp* reports = MakeHostileReports();

    // Sends three more than the bound. The surplus is dropped with a warning each, not queued, so
    // the transport sees kMaxReportsInFlight requests and the log has 3 lines.
    for (std::size_t i = 0; i < LogHelp::kMaxReportsInFlight + 3; ++i)
        reports->DecodeGameFinishHttp(1);
    Frame();
    EXPECT_EQ(reports->reportsInFlight(), LogHelp::kMaxReportsInFlight);
    EXPECT_EQ(net->requests().size(), LogHelp::kMaxReportsInFlight);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "is dropped"), 3u);
}

TEST_F(LogHelpTest, NoIdentifierOrSecretReachesTheLog) {
    LogHelp* reports = MakeHostileReports();
    reports->ActiveGameHttpRequest();
    reports->UpdateVersionHttpRequest(1767225600, 1, 12);
    reports->DecodeGameStartHttp();
    ASSERT_TRUE(RunUntilReceived(*reports, 3));
    player->QuitNow();

    const auto captured = engine::Log::Captured();
    bool deviceLogged = false;
    // Searches for parts and the percent-encoded form as well as whole values, because a shortened
    // or encoded id would otherwise slip through. The flag guards against an empty result: the
    // search alone would also pass if nothing had been logged.
    for (const auto& message : captured) {
        const std::string all = message.text + "\n" + message.stack;
        for (const char* hidden :
             {kHostileUdid, "dev id", "AA:BB:CC:DD", kSecret, "s3cr3t", kHostileSign, "dev%20id"})
            EXPECT_EQ(all.find(hidden), std::string::npos) << hidden << " in: " << all;
        if (message.text.find("Pixel 7 Pro") != std::string::npos) {
            deviceLogged = true;
            EXPECT_NE(message.text.find("\"udid\":\"***\""), std::string::npos) << message.text;
        }
    }
    EXPECT_TRUE(deviceLogged) << "the device description is logged in its masked form";
}

TEST_F(LogHelpTest, InTheEditorTheSampleDeviceSignsAndTheVersionStaysEmpty) {
    // The platform is set before the component is made, since the choice between sample and
    // provider is made on waking.
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    Core::IDeviceInfoSource::SetProvider([](engine::RuntimePlatform) {
        ADD_FAILURE() << "the editor never asks the platform's provider";
        return std::unique_ptr<Core::IDeviceInfoSource>();
    });
    MakeConfig();
    LogHelp* reports = MakeReports();
    reports->SetAppVer("1.0.7");

    EXPECT_EQ(reports->os_name, "android") << "the sample's value replaces \"windows\"";
    EXPECT_EQ(reports->os_ver, "4.3");
    EXPECT_EQ(reports->group_id, 2);
    EXPECT_EQ(reports->udid, Core::BaseLog::kSampleUdid);
    EXPECT_EQ(reports->logSign, "a931647b81e9756058799eeef0890ed1");
    // SetAppVer was called with 1.0.7 above, but in the editor the call leaves the field empty.
    EXPECT_EQ(reports->app_ver, "");
    EXPECT_EQ(reports->GetNetworkState(), "wifi");
    EXPECT_EQ(reports->channel_id, kEditionChannel) << "the default answers the stored one";
    reports->RestartApp(3);  // does nothing
}

TEST_F(LogHelpTest, AnEmptyDeviceDescriptionSignsTheSecretAlone) {
    UseFakeAndroidSource();
    MakeConfig();
    LogHelp* reports = MakeReports();
    // With an empty id the signed text is just the secret, so there is still a signature while the
    // fields stay empty.
    EXPECT_EQ(reports->logSign, "8f7347a9865b11bf44b66792b9c469ab");
    EXPECT_EQ(reports->udid, "");
    EXPECT_EQ(reports->device_model, "");
    EXPECT_EQ(reports->os_name, "");
    EXPECT_EQ(reports->group_id, 0);
}

TEST_F(LogHelpTest, ADamagedDeviceDescriptionLeavesTheFieldsEmptyAndIsLogged) {
    struct Case {
        const char* json;
        const char* udid;
        int groupId;
        const char* logged;  // a fragment of the line that names the problem
    };
    // The first two are not objects, so the udid is lost too. In the other two only group_id
    // fails: 2x is not wholly a number, and 4294967296 is 2 to the power 32, which does not fit an
    // int. Cut to 32 bits it would also be 0, so only the logged line tells that it was refused.
    const Case cases[] = {
        {"{udid: broken", "", 0, "not a JSON object"},
        {"[\"udid\"]", "", 0, "not a JSON object"},
        {R"({"udid":"u-77","group_id":"2x"})", "u-77", 0, "group_id"},
        {R"({"udid":"u-78","device_model":"m","os_ver":"1","mac_addr":"a","os_name":"n",)"
         R"("group_id":4294967296})",
         "u-78", 0, "group_id"},
    };
    for (const auto& c : cases) {
        engine::Log::ClearCapture();
        answers.deviceInfo = c.json;
        UseFakeAndroidSource();
        if (!GameConfig::instance())
            MakeConfig();
        LogHelp* reports = MakeReports();
        EXPECT_EQ(reports->udid, c.udid) << c.json;
        EXPECT_EQ(reports->group_id, c.groupId) << c.json;
        // The signature is computed from whatever udid was read, so a damaged description still
        // signs: the first two cases hash the secret alone.
        EXPECT_EQ(reports->logSign, Core::Md5::HexLower(std::string(c.udid) + kSecret)) << c.json;
        // Adds errors and warnings, because a case names the text of the line and not its level.
        std::size_t problems = engine::Log::CountCaptured(engine::LogKind::Error, c.logged) +
                               engine::Log::CountCaptured(engine::LogKind::Warning, c.logged);
        EXPECT_EQ(problems, 1u) << c.json;
        // The next pass needs this one gone, because a second live report component would be
        // destroyed instead of becoming the instance.
        engine::Object::DestroyImmediate(reports->gameObject());
    }
}

TEST_F(LogHelpTest, ASecondReportComponentIsDestroyed) {
    MakeConfig();
    LogHelp* first = MakeReports("First");
    // Scenes add the component by its class name.
    auto* second =
        dynamic_cast<LogHelp*>(engine::GameObject::Create("Second")->AddComponent("LogHelp"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(LogHelp::instance(), first);
    // The surplus component is only marked here and goes away on a later frame; its end must not
    // clear the instance, which the check after Frame() covers.
    EXPECT_TRUE(second->IsPendingDestroy());
    Frame();
    EXPECT_EQ(LogHelp::instance(), first);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Log, "\"os_ver\""), 1u)
        << "only the live component reads and logs the device";
}

TEST_F(LogHelpTest, ScriptOperationsReachTheSourceAndThePlatformTagIsNotSent) {
    LogHelp* reports = MakeHostileReports();
    // Changes the field that scripts can read, while the form goes on sending its own tag.
    reports->SetPlatformTag("custom-tag");
    EXPECT_EQ(reports->platform_tag, "custom-tag");
    EXPECT_EQ(reports->GetNetworkState(), "4g & more=fast");
    reports->RestartApp(5);
    EXPECT_EQ(answers.restarts, std::vector<int>{5});

    reports->ActiveGameHttpRequest();
    ASSERT_TRUE(RunUntilReceived(*reports, 1));
    // The ampersands on both sides make the match cover the whole value.
    EXPECT_NE(server.Requests()[0].body.find("&platform_tag=Orvik&"), std::string::npos);
}

// Waking does not depend on the settings: the component is still made, keeps its default channel
// and logs one error.
TEST_F(LogHelpTest, WakingWithoutTheSettingsComponentKeepsTheInitialChannelAndSaysSo) {
    LogHelp* reports = MakeReports();
    EXPECT_EQ(reports->channel_id, LogHelp::kDefaultChannelId);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "settings component"), 1u);
}

}  // namespace
