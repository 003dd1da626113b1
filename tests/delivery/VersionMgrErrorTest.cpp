// The update machine's time-outs on the stepped clock, its error kinds and texts, the deliver
// reply table and FormatUrl.

#include "tests/delivery/VersionMgrFixture.h"

namespace {

using testing_support::HttpBehaviour;

// Each frame moves the clock by 0.01 s and a rise in startedCount marks a new request, so sentAt
// collects the start time of each attempt. With five seconds per attempt the requests go out at 0,
// 5 and 10, and the error arrives at 15.
TEST_F(VersionMgrFixture, AVersionHostThatNeverAnswersIsAskedThreeTimesThenReported) {
    server.SetBehaviour("/and/versionData.txt", HttpBehaviour::StallHeaders());
    Make();
    Start();
    // These frames use a dt of 0, so the deliver exchange costs no clock time and the first stamp
    // is the start of the first attempt.
    ASSERT_TRUE(RunUntil([this] { return mgr->state() == State::check; }));
    std::vector<double> sentAt{clock->MonotonicSeconds()};
    std::size_t started = engine::UrlRequest::startedCount();
    double errorAt = -1;
    // 2000 frames of 0.01 s give 20 s, which covers the 15 s expected and ends the loop if no
    // error comes.
    for (int i = 0; i < 2000 && errorAt < 0; ++i) {
        Frame(0.01);
        if (engine::UrlRequest::startedCount() != started) {
            started = engine::UrlRequest::startedCount();
            sentAt.push_back(clock->MonotonicSeconds());
        }
        if (!rec.errors.empty())
            errorAt = clock->MonotonicSeconds();
    }
    ASSERT_EQ(sentAt.size(), 3u);
    EXPECT_NEAR(sentAt[1] - sentAt[0], 5.0, 0.02);
    // The tolerance grows with the attempts, because each time-out can be noticed up to a frame
    // late and the delays add up.
    EXPECT_NEAR(sentAt[2] - sentAt[0], 10.0, 0.03);
    EXPECT_NEAR(errorAt - sentAt[0], 15.0, 0.04);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].first, Kind::net);
    EXPECT_EQ(rec.errors[0].second, server.Url("/and/versionData.txt") + " load timeout");
    EXPECT_EQ(mgr->errorCount, 0);
    EXPECT_EQ(Logged(engine::LogKind::Warning, "VersionHandler timeout count:2. Try again."), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Error, "VersionHandler timeout count:3. Show error."), 1u);
    server.ReleaseStalls();
}

// The error comes after one 10 s wait, and its text names the host rather than the path that was
// asked for.
TEST_F(VersionMgrFixture, TheDeliverCheckTimesOutAtTenSecondsAndALateReplyIsNeverUsed) {
    server.SetBehaviour("/server/isDeliver", HttpBehaviour::StallHeaders());
    Make();
    double start = clock->MonotonicSeconds();
    Start();
    ASSERT_TRUE(RunUntil([this] { return !rec.errors.empty(); }, 2000, 0.01));
    EXPECT_NEAR(clock->MonotonicSeconds() - start, 10.0, 0.02);
    EXPECT_EQ(rec.errors[0].first, Kind::net);
    EXPECT_EQ(rec.errors[0].second, server.Url("/") + ":load timeout");
    server.ReleaseStalls();
    // The released reply now has 200 frames to arrive. If it were used, a second error, a deliver
    // state other than -1 or a further State would show up below.
    for (int i = 0; i < 200; ++i)
        Frame();
    EXPECT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(mgr->GetDeliverState(), -1);
    EXPECT_EQ(rec.states, (std::vector<State>{State::checkServerDeliver, State::error}));
    EXPECT_TRUE(server.RequestsFor("/and/versionData.txt").empty());
}

// arrange runs before the machine is made. text is a function because the expected text holds the
// server's URL, which is known once the fixture exists.
struct ErrorCase {
    const char* name;
    std::function<void(VersionMgrFixture&)> arrange;
    Kind kind;
    std::function<std::string(VersionMgrFixture&)> text;  // empty: any text
};

// The parameter is an index into ErrorCases(), which the test body calls again to get its case.
class VersionMgrErrorTable : public VersionMgrFixture, public ::testing::WithParamInterface<int> {};

std::vector<ErrorCase> ErrorCases() {
    // Copied into the text functions that use it, since they outlive this local.
    auto record = [](VersionMgrFixture& f) { return f.server.Url("/and/versionData.txt"); };
    return {
        {"deliver status",
         [](VersionMgrFixture& f) {
             f.server.SetBehaviour("/server/isDeliver", HttpBehaviour::Status(500));
         },
         Kind::net, [](VersionMgrFixture& f) { return f.server.Url("/") + ":HTTP 500"; }},
        {"record status", [](VersionMgrFixture&) {}, Kind::net,
         [record](VersionMgrFixture& f) { return record(f) + ":HTTP 404"; }},
        {"record unreadable",
         [](VersionMgrFixture& f) { f.server.Put("/and/versionData.txt", "garbage"); }, Kind::other,
         [record](VersionMgrFixture& f) { return record(f) + ",res=garbage"; }},
        {"package status",
         [](VersionMgrFixture& f) {
             f.PublishTwoPackages();
             // The record stays valid, so the flow passes the check and fails on the package
             // itself.
             f.server.SetBehaviour("/and/update.upk1", HttpBehaviour::Status(503));
         },
         Kind::net,
         {}},
        {"package that does not unpack",
         [](VersionMgrFixture& f) {
             f.server.Put("/and/update.upk1", std::string(64, 'x'));
             // The size given for version 2 matches the 64 bytes served, so it is the unpacking
             // that fails, hence Kind::io.
             f.server.Put("/and/versionData.txt", "and;1;1.0;1=0,2=64;1.0.2;1;");
         },
         Kind::io,
         {}},
        {"package size differs from the record",
         [](VersionMgrFixture& f) {
             f.PublishTwoPackages();
             // Must follow PublishTwoPackages, whose record with the true sizes it replaces.
             f.server.Put("/and/versionData.txt", "and;1;1.0;1=0,2=7,3=9;1.0.3;1;");
         },
         Kind::net,
         {}},
    };
}

TEST_P(VersionMgrErrorTable, EachFailureEndsTheFlowWithItsKindAndText) {
    const ErrorCase c = ErrorCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    c.arrange(*this);
    Make();
    Start();
    ASSERT_TRUE(RunToEnd());
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].first, c.kind);
    if (c.text) {
        EXPECT_EQ(rec.errors[0].second, c.text(*this));
    }
    EXPECT_EQ(rec.states.back(), State::error);
    EXPECT_EQ(mgr->state(), State::none) << "the machine is cleared";
    EXPECT_EQ(rec.completes, 0);
    EXPECT_EQ(mgr->localUpdateVer(), 1);
    // The size case reports Kind::net just like the failed download, so its name is what selects
    // it here.
    if (c.kind == Kind::io || std::string(c.name).find("size") != std::string::npos) {
        EXPECT_FALSE(std::filesystem::exists(cache() + "update.upk1")) << "a bad package goes";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionMgrErrorTable,
                         ::testing::Range(0, static_cast<int>(ErrorCases().size())));

struct DeliverCase {
    const char* reply;
    int state;  // -1: refused with the other error and the reply
};

class VersionMgrDeliverReply : public VersionMgrFixture,
                               public ::testing::WithParamInterface<DeliverCase> {};

TEST_P(VersionMgrDeliverReply, OnlyAnObjectWithADecimalStateOfZeroOrOneGoesOn) {
    const DeliverCase c = GetParam();
    server.Put("/server/isDeliver", c.reply);
    // Update version 1 equals the installed one, so with state 0 the flow reads the record and
    // completes without a package.
    server.Put("/and/versionData.txt", "and;1;1.0;1=0;1.0.1;1;");
    Make();
    Start();
    ASSERT_TRUE(RunToEnd());
    if (c.state < 0) {
        ASSERT_EQ(rec.errors.size(), 1u);
        EXPECT_EQ(rec.errors[0].first, Kind::other);
        EXPECT_EQ(rec.errors[0].second, c.reply);
        EXPECT_EQ(mgr->GetDeliverState(), -1);
    } else {
        EXPECT_TRUE(rec.errors.empty());
        EXPECT_EQ(rec.completes, 1);
        EXPECT_EQ(mgr->GetDeliverState(), c.state);
        // Delivered builds skip the version check.
        EXPECT_EQ(server.RequestsFor("/and/versionData.txt").size(), c.state == 0 ? 1u : 0u);
    }
}

// A number or a decimal string is taken, and a further member does no harm. A value other than 0
// or 1, a fraction, trailing text, a boolean or a reply that is not an object is refused.
INSTANTIATE_TEST_SUITE_P(
    Replies, VersionMgrDeliverReply,
    ::testing::Values(DeliverCase{"{\"s\":0}", 0}, DeliverCase{"{\"s\":1}", 1},
                      DeliverCase{"{\"s\":\"1\",\"x\":2}", 1}, DeliverCase{"{\"s\":2}", -1},
                      DeliverCase{"{\"s\":-1}", -1}, DeliverCase{"{\"s\":1.5}", -1},
                      DeliverCase{"{\"s\":\"1x\"}", -1}, DeliverCase{"{\"s\":true}", -1},
                      DeliverCase{"{}", -1}, DeliverCase{"[0]", -1}, DeliverCase{"0", -1},
                      DeliverCase{"not json", -1}));

// The slashes after the scheme stay, and so does everything from the query on. In the path,
// /base///and//update.upk3 becomes /base/and/update.upk3.
TEST(VersionMgrFormatUrl, CollapsesRepeatedSlashesInThePathOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://host/and/versionData.txt", "http://host/and/versionData.txt"},
        {"http://host//and/versionData.txt", "http://host/and/versionData.txt"},
        {"https://cdn.example:8443/base///and//update.upk3",
         "https://cdn.example:8443/base/and/update.upk3"},
        {"http://127.0.0.1:8080/and/x?u=http://a//b#f//g",
         "http://127.0.0.1:8080/and/x?u=http://a//b#f//g"},
        {"http://host", "http://host"},
        {"file:///data//assets/", "file:///data/assets/"},
        {"plain//path", "plain/path"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(VersionMgr::FormatUrl(in), out) << in;
    // The list form joins its parts with no separator: the slash that ends the first and the one
    // that opens the second meet and collapse into one.
    EXPECT_EQ(VersionMgr::FormatUrl({"http://h:1/", "/and/", "versionData", ".txt"}),
              "http://h:1/and/versionData.txt");
}

}  // namespace
