// The demo publisher on a real loopback socket: its files at the URLs the update machine
// builds, byte ranges as the downloader uses them, names that would leave the root, the
// deliver check and device reports.

#include "tools/publisher/Publisher.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "delivery/VersionMgr.h"
#include "delivery/WebLoader.h"
#include "engine/UrlRequest.h"
#include "tests/support/TempDir.h"
#include "tools/publisher/ByteRange.h"
#include "tools/publisher/FormFields.h"

namespace {

using Solvane::Tools::ByteRange;
using Solvane::Tools::Publisher;
using testing_support::TempDir;

// Each character equals its own offset, so a served body shows at once which bytes were sent:
// "456789" can only be offsets 4 to 9.
constexpr const char* kPackage = "0123456789";
constexpr const char* kRecord = "default;1;1.0;1=0,2=10;1.0.1;1;";

// The publisher's root is the "pub" folder, while secret.txt lies beside it in the same TempDir. A
// request that climbed one level out of the root would therefore find a real file, and its text
// "outside the root" would show in the body.
class PublisherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("pub/update.upk1", kPackage);
        dir.Write("pub/versionData.txt", kRecord);
        dir.Write("pub/sub/notes.txt", "notes");
        dir.Write("secret.txt", "outside the root");
        // The port is known only once the publisher has started, which is why the client is an
        // optional filled in afterwards. A fatal failure here keeps the test body from running
        // with no client.
        ASSERT_TRUE(publisher.Start());
        client.emplace("127.0.0.1", publisher.port());
    }

    // An empty range sends no Range header at all. The result converts to false when no response
    // arrived, so tests assert it before they read the status or body.
    httplib::Result Get(const std::string& path, const std::string& range = {}) {
        httplib::Headers headers;
        if (!range.empty())
            headers.emplace("Range", range);
        return client->Get(path.c_str(), headers);
    }

    // The order of these members matters: publisher is initialised from dir, and destruction runs
    // in reverse, so the client goes first, then the publisher, and the folder it serves goes
    // last.
    TempDir dir;
    Publisher publisher{dir / "pub"};
    std::optional<httplib::Client> client;
};

TEST_F(PublisherTest, ServesTheFilesAtTheUrlsTheUpdateMachineBuilds) {
    const std::string saved = Core::VersionMgr::versionFileURL;
    const std::string savedSources = Core::VersionMgr::sourcesUpdateURL;
    // A developer edition's URLs: the publisher's host + "res".
    Core::VersionMgr::versionFileURL = publisher.BaseUrl() + "res";
    Core::VersionMgr::sourcesUpdateURL = publisher.BaseUrl() + "res";
    const std::string recordUrl = Core::VersionMgr::RemoteVersionUrl();
    const std::string packageUrl = Core::VersionMgr::UpdatePackageUrl(1);
    // The URL settings are static and shared by the whole process. They are put back as soon as
    // both URLs are built, before an ASSERT below could leave the test early and pass the changed
    // values on to other tests.
    Core::VersionMgr::versionFileURL = saved;
    Core::VersionMgr::sourcesUpdateURL = savedSources;

    const std::string base = "http://127.0.0.1:" + std::to_string(publisher.port());
    // rfind with position 0 can match only at the start, so this is a prefix test. The host part
    // is then cut off because the client takes only a path.
    ASSERT_EQ(recordUrl.rfind(base, 0), 0u) << recordUrl;
    auto record = Get(recordUrl.substr(base.size()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, 200);
    EXPECT_EQ(record->body, kRecord);

    // The downloader fetches the package whole, then finds it whole when asked again (the
    // publisher refuses a range that starts at the end).
    const std::string save = dir.str() + "/cache/update.upk1";
    // The saved file outlives the first pass. The second pass starts a new loader on the complete
    // ten bytes, asks for the rest from byte 10 and is refused, which the loader must still report
    // as success.
    for (int pass = 0; pass < 2; ++pass) {
        Core::WebLoader loader;
        loader.timeout = 5000;
        std::optional<bool> complete;
        loader.LoadAssets(
            packageUrl, save, [&](bool ok) { complete = ok; }, 16, 2);
        // The step limit turns a stalled download into a failed test instead of an endless loop.
        // An optional that is still empty does not compare equal to true, so a timeout and a
        // reported failure are both caught below.
        for (int step = 0; step < 1000 && !complete; ++step)
            loader.Step();
        loader.Clear();
        ASSERT_EQ(complete, true) << "pass " << pass;
        EXPECT_EQ(dir.Read("cache/update.upk1"), kPackage);
    }
    auto counts = publisher.Counts();
    EXPECT_EQ(counts.versionRecords, 1u);
    EXPECT_EQ(counts.packages, 1u);  // the refused range serves nothing
    EXPECT_EQ(counts.packageBytes, 10u);
    // One range request over both passes means that the first pass, with nothing saved yet, asked
    // for the file without a Range header.
    EXPECT_EQ(counts.rangeRequests, 1u);
    EXPECT_EQ(counts.refusedRanges, 1u);
}

TEST_F(PublisherTest, DownloaderResumesAPartialPackageWithARange) {
    // Four bytes are already on disk, so the loader has to continue at offset 4 and append to
    // them.
    dir.Write("cache/update.upk1", "0123");
    Core::WebLoader loader;
    loader.timeout = 5000;
    std::optional<bool> complete;
    loader.LoadAssets(
        publisher.BaseUrl() + "res/and/update.upk1", dir.str() + "/cache/update.upk1",
        [&](bool ok) { complete = ok; }, 16, 2);
    for (int step = 0; step < 1000 && !complete; ++step)
        loader.Step();
    loader.Clear();
    ASSERT_EQ(complete, true);
    EXPECT_EQ(dir.Read("cache/update.upk1"), kPackage);
    // Six bytes are 10 minus the 4 already saved; a download started afresh would count 10 here.
    EXPECT_EQ(publisher.Counts().packageBytes, 6u);
}

TEST_F(PublisherTest, AnswersByteRanges) {
    struct Case {
        std::string range;
        int status;
        std::string body;
        std::string contentRange;
    };
    // The end of a range is cut to the file, so 8-100 gives bytes 8 to 9. A suffix range counts
    // from the end: -3 starts at 10 - 3 = 7, and -30 is longer than the file and starts at 0, yet
    // still answers 206 and not 200. An empty contentRange means that the header is absent, which
    // also marks the refusals that come from the HTTP library.
    const std::vector<Case> cases = {
        {"", 200, kPackage, ""},
        {"bytes=0-", 206, kPackage, "bytes 0-9/10"},
        {"bytes=4-", 206, "456789", "bytes 4-9/10"},
        {"bytes=2-4", 206, "234", "bytes 2-4/10"},
        {"bytes=8-100", 206, "89", "bytes 8-9/10"},
        {"bytes=-3", 206, "789", "bytes 7-9/10"},
        {"bytes=-30", 206, kPackage, "bytes 0-9/10"},
        {"bytes=10-", 416, "", "bytes */10"},
        {"bytes=-0", 416, "", "bytes */10"},
        // Several ranges: ignored, as HTTP allows; the whole file.
        {"bytes=0-1,4-5", 200, kPackage, ""},
        // Not a well-formed range (the HTTP library refuses these before the publisher).
        {"bytes=5-2", 416, "", ""},
        {"items=0-1", 416, "", ""},
        {"bytes=x-", 416, "", ""},
        {"bytes=99999999999999999999-", 416, "", ""},
    };
    std::uint64_t bytes = 0;
    for (const Case& c : cases) {
        auto answer = Get("/res/and/update.upk1", c.range);
        ASSERT_TRUE(answer) << c.range;
        EXPECT_EQ(answer->status, c.status) << c.range;
        EXPECT_EQ(answer->get_header_value("Content-Range"), c.contentRange) << c.range;
        // The body of a refusal is not compared, and it adds nothing to the byte total.
        if (c.status != 416) {
            EXPECT_EQ(answer->body, c.body) << c.range;
            bytes += c.body.size();
        }
    }
    auto counts = publisher.Counts();
    // Two whole answers with status 200 and six partial ones with 206 make eight; refused requests
    // don't count as packages served.
    EXPECT_EQ(counts.packages, 8u);
    // The served bodies add up to 10 + 10 + 6 + 3 + 2 + 3 + 10 + 10 = 54 bytes.
    EXPECT_EQ(counts.packageBytes, bytes);
    // Only the first case sends no Range header. The other 13 all count, including the four that
    // the HTTP library refuses itself.
    EXPECT_EQ(counts.rangeRequests, cases.size() - 1);
    // The six are "bytes=10-", "bytes=-0" and the four malformed headers, so this count also
    // covers refusals that the publisher did not make.
    EXPECT_EQ(counts.refusedRanges, 6u);
}

// With a size of 0 there is no byte 0 to start from, so even "bytes=0-" can't be satisfied, while
// the plain request succeeds with an empty body.
TEST_F(PublisherTest, AnEmptyFileIsServedButHasNoRange) {
    dir.Write("pub/empty.txt", "");
    auto whole = Get("/res/and/empty.txt");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, "");
    auto ranged = Get("/res/and/empty.txt", "bytes=0-");
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->status, 416);
    EXPECT_EQ(ranged->get_header_value("Content-Range"), "bytes */0");
}

TEST_F(PublisherTest, NamesOutsideTheRootAndOtherPathsAnswerNotFound) {
    // The climbing names come plain and percent-encoded: %2e is a dot, %2f a slash, %5c a
    // backslash and %00 a NUL byte. Some paths, such as "./versionData.txt", point at a file
    // inside the root and are refused all the same, because the name must be in its plain form.
    // The last three show that files are answered only under "/res/and/".
    const std::vector<std::string> paths = {
        "/res/and/../secret.txt",
        "/res/and/%2e%2e/secret.txt",
        "/res/and/sub/../../secret.txt",
        "/res/and/sub%2f..%2f..%2fsecret.txt",
        "/res/and/..%5csecret.txt",
        "/res/and//secret.txt",
        "/res/and/./versionData.txt",
        "/res/and/%00versionData.txt",
        "/res/and/C:/secret.txt",
        "/res/and/sub",  // a folder
        "/res/and/",
        "/res/and/missing.txt",
        "/res/versionData.txt",
        "/versionData.txt",
        "/secret.txt",
    };
    for (const std::string& path : paths) {
        auto answer = Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
        // The word "outside" occurs only in secret.txt, so finding it would mean that the file's
        // contents had been sent.
        EXPECT_EQ(answer->body.find("outside"), std::string::npos) << path;
    }
    // A plain subfolder path still works, so the 404 answers above are not a ban on every slash.
    auto nested = Get("/res/and/sub/notes.txt");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->body, "notes");
    auto counts = publisher.Counts();
    EXPECT_EQ(counts.notFound, paths.size());
    EXPECT_EQ(counts.otherFiles, 1u);
    // The odd spellings of versionData.txt above must not count as record requests either.
    EXPECT_EQ(counts.versionRecords, 0u);
}

TEST_F(PublisherTest, AnswersTheDeliverCheck) {
    engine::UrlForm form;
    form.AddField("sub_channelId", 0);
    form.AddField("t", "1.0.0");
    auto answer = client->Post("/server/isDeliver", form.Encode(), engine::UrlForm::kContentType);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "{\"s\":0}");

    // The state can be changed while the publisher is serving, and the next answer carries the new
    // value.
    publisher.SetDeliverState(1);
    answer = client->Post("/server/isDeliver", form.Encode(), engine::UrlForm::kContentType);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "{\"s\":1}");

    auto asGet = Get("/server/isDeliver");
    ASSERT_TRUE(asGet);
    EXPECT_EQ(asGet->status, 404);
    // The check answers POST only; the GET above got 404 and is not counted.
    EXPECT_EQ(publisher.Counts().deliverChecks, 2u);
}

TEST_F(PublisherTest, RecordsEachReportWithItsFieldsInOrder) {
    std::vector<std::string> told;
    std::mutex toldMutex;
    // The listener is called while the publisher handles a request, which is not on the test's own
    // thread, so the list it fills is guarded by a mutex.
    publisher.SetReportListener([&](const Solvane::Tools::PublisherReport& report) {
        std::lock_guard lock(toldMutex);
        told.push_back(report.path);
    });
    engine::UrlForm form;
    form.AddField("sign", "0123abcd");
    // The space and the '&' must survive encoding and decoding; an '&' left unencoded would split
    // this value into two fields.
    form.AddField("udid", "device one&two");
    form.AddField("channel_id", 99999);
    auto answer = client->Post("/log/activation", form.Encode(), engine::UrlForm::kContentType);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    answer = client->Post("/log/decode2", "", engine::UrlForm::kContentType);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);

    // Waiting for both reports first makes the snapshot taken next complete, so the indexes below
    // are valid.
    ASSERT_TRUE(publisher.WaitForReports(2));
    auto reports = publisher.Reports();
    ASSERT_EQ(reports.size(), 2u);
    // The path is recorded without its leading slash.
    EXPECT_EQ(reports[0].path, "log/activation");
    EXPECT_EQ(reports[0].FieldNames(), (std::vector<std::string>{"sign", "udid", "channel_id"}));
    EXPECT_EQ(reports[0].fields[1].second, "device one&two");
    EXPECT_EQ(reports[1].path, "log/decode2");
    // A report with an empty body is still recorded, with no fields rather than one empty field.
    EXPECT_TRUE(reports[1].fields.empty());
    EXPECT_EQ(publisher.Counts().reports, 2u);
    // This lock lasts until the end of the test, so the request below must not reach the listener,
    // which takes the same mutex.
    std::lock_guard lock(toldMutex);
    EXPECT_EQ(told, (std::vector<std::string>{"log/activation", "log/decode2"}));

    // "log/" alone names no report.
    auto bare = client->Post("/log/", "", engine::UrlForm::kContentType);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 404);
}

TEST_F(PublisherTest, StopEndsServingAndKeepsTheCounts) {
    ASSERT_TRUE(Get("/res/and/versionData.txt"));
    publisher.Stop();
    // The short timeout bounds the wait for a server that is gone.
    client->set_connection_timeout(std::chrono::seconds(1));
    // False here means that no response came at all, not that an error status was answered.
    EXPECT_FALSE(Get("/res/and/versionData.txt"));
    EXPECT_EQ(publisher.Counts().versionRecords, 1u);
    EXPECT_FALSE(publisher.Start());  // a publisher serves once
}

TEST(PublisherStartTest, RefusesARootThatIsNotAFolder) {
    TempDir dir;
    Publisher missing(dir / "missing");
    EXPECT_FALSE(missing.Start());
    // Write answers the path of the file it made, so the root exists here but is a regular file.
    Publisher file(dir.Write("file.txt", "x"));
    EXPECT_FALSE(file.Start());
}

// The publisher's own reading of headers the HTTP library lets through to it.
TEST(ByteRangeTest, ChoosesTheAnswerForTheFileSize) {
    struct Case {
        std::string header;
        std::uint64_t size;
        ByteRange::Kind kind;
        std::uint64_t first, length;
    };
    using K = ByteRange::Kind;
    // A list of several ranges falls back to the whole file, but a single range that is malformed
    // is Unsatisfiable: reversed ends, a sign before the number, a missing dash, or a number too
    // large for 64 bits. "bytes=-10" covers all ten bytes and is still Partial, since the kind
    // follows the request and not the amount. Unsatisfiable leaves first and length at 0.
    const std::vector<Case> cases = {
        {"", 10, K::Whole, 0, 10},
        {"bytes=0-1,4-5", 10, K::Whole, 0, 10},
        {"bytes=3-", 10, K::Partial, 3, 7},
        {"bytes=3-3", 10, K::Partial, 3, 1},
        {"bytes=-10", 10, K::Partial, 0, 10},
        {"bytes=9-", 10, K::Partial, 9, 1},
        {"bytes=10-", 10, K::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, K::Unsatisfiable, 0, 0},
        {"bytes=-1", 0, K::Unsatisfiable, 0, 0},
        {"bytes=4-3", 10, K::Unsatisfiable, 0, 0},
        {"bytes=99999999999999999999-", 10, K::Unsatisfiable, 0, 0},
        {"bytes=+1-", 10, K::Unsatisfiable, 0, 0},
        {"bytes=1", 10, K::Unsatisfiable, 0, 0},
    };
    for (const Case& c : cases) {
        ByteRange r = ByteRange::For(c.header, c.size);
        EXPECT_EQ(r.kind, c.kind) << c.header;
        EXPECT_EQ(r.first, c.first) << c.header;
        EXPECT_EQ(r.length, c.length) << c.header;
    }
    EXPECT_EQ(ByteRange::For("bytes=3-", 10).ContentRange(10), "bytes 3-9/10");
    EXPECT_EQ(ByteRange::For("bytes=30-", 10).ContentRange(10), "bytes */10");
}

TEST(FormFieldsTest, DecodesNamesAndValues) {
    // The empty piece between the two '&' is skipped. '+' becomes a space and %41 becomes 'A',
    // while %zz and the cut-off %4 are not valid escapes and stay as written. "d" has no '=' and
    // gets an empty value, and "=e" keeps its empty name.
    auto fields = Solvane::Tools::ParseFormFields("a=1&&b+c=%41%zz%4&d&=e");
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0], (Solvane::Tools::FormField{"a", "1"}));
    EXPECT_EQ(fields[1], (Solvane::Tools::FormField{"b c", "A%zz%4"}));
    EXPECT_EQ(fields[2], (Solvane::Tools::FormField{"d", ""}));
    EXPECT_EQ(fields[3], (Solvane::Tools::FormField{"", "e"}));
}

}  // namespace
