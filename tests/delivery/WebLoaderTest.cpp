/*
 * Runs a WebLoader against a local HTTP test server and checks what ends up in the save file,
 * which requests went out, and which callbacks ran on which step. Most tests go through Start,
 * which wires the callbacks into an Outcome and calls LoadAssets, and then through
 * StepUntilComplete, which drives the loader by hand. The file on disk is the only state carried
 * from one loader to the next, so resuming is tested by putting bytes there first or by
 * downloading twice. Two tests let the loader's own thread do the stepping instead. Callbacks must
 * be set before LoadAssets, because a transfer can complete inside that call.
 */
#include "delivery/WebLoader.h"
#include "engine/UrlRequest.h"
#include "tests/delivery/DeliveryFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestCertificates.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>

namespace {

namespace fs = std::filesystem;
using Core::WebLoader;
using testing_support::HttpBehaviour;

// 307200 bytes, the total that the Content-Range cases below spell out, so a change here must be
// made there too. At 16 KiB a read the body needs at least 19 reads, which leaves room to pause or
// fail midway.
constexpr std::size_t kSize = 300 * 1024;

// The fixed seed gives the same bytes on every run. Pseudo-random content makes a resume at a
// wrong offset show up in a comparison, which a constant fill would hide.
std::string Payload(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// What one download did: completion, progress reports and errors, in order.
struct Outcome {
    // Empty until the completion callback has run; StepUntilComplete stops on this, whether the
    // value is true or false.
    std::optional<bool> complete;
    // Counted apart from the flag, since a second call with the same value would otherwise go
    // unnoticed.
    int completeCalls = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::vector<std::string> errors;
    int steps = 0;  // steps taken until completion
};

class WebLoaderTest : public DeliveryFixture {
protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        content = Payload(kSize);
        server.Put("/and/update.upk1", content);
    }

    // Must name the same file as PutOnDisk, which writes the path relative to dir.
    std::string save() const { return dir.str() + "/assets/update.upk1"; }

    // Starts a download with 16 KiB reads and the given load gap.
    void Start(WebLoader& loader, Outcome& outcome, const std::string& path = "/and/update.upk1",
               int loadGap = 2) {
        loader.timeout = 2000;
        // The callbacks hold the outcome by reference, so it has to outlive every step that may
        // still report.
        loader.OnUpdateProcess = [&outcome](std::int64_t done, std::int64_t total) {
            outcome.progress.emplace_back(done, total);
        };
        loader.OnUpdateError = [&outcome](const std::string& error) {
            outcome.errors.push_back(error);
        };
        loader.LoadAssets(
            server.Url(path), save(),
            [&outcome](bool complete) {
                outcome.complete = complete;
                ++outcome.completeCalls;
            },
            16, loadGap);
    }

    // Steps until the completion callback has run (or a generous step limit).
    static void StepUntilComplete(WebLoader& loader, Outcome& outcome, int limit = 10000) {
        // With a loader that never completes, the limit ends the loop and leaves complete empty,
        // so the test fails on its assertion instead of hanging. If LoadAssets has already
        // completed, no step is taken.
        while (!outcome.complete && outcome.steps < limit) {
            loader.Step();
            ++outcome.steps;
        }
    }

    // Each call uses a new loader, so a second call knows of the first only through the file it
    // left. Clear ends the loader's work before the outcome is handed back.
    Outcome Download(const std::string& path = "/and/update.upk1") {
        WebLoader loader;
        Outcome outcome;
        Start(loader, outcome, path);
        StepUntilComplete(loader, outcome);
        loader.Clear();
        return outcome;
    }

    // The marker tells a missing file from an empty one, which reads as an empty string.
    std::string OnDisk() const {
        return fs::exists(save()) ? ReadFile(save()) : std::string("(none)");
    }
    void PutOnDisk(const std::string& bytes) { dir.Write("assets/update.upk1", bytes); }

    testing_support::HttpTestServer server;
    std::string content;
};

TEST_F(WebLoaderTest, DownloadsTheWholeFile) {
    Outcome outcome = Download();
    ASSERT_EQ(outcome.complete, true);
    EXPECT_EQ(OnDisk(), content);
    ASSERT_FALSE(outcome.progress.empty());
    // The last report has done equal to total, which is what a progress bar needs to reach its
    // end.
    EXPECT_EQ(outcome.progress.back(), (std::pair<std::int64_t, std::int64_t>(kSize, kSize)));
    for (std::size_t i = 1; i < outcome.progress.size(); ++i)  // at most one buffer a step
        EXPECT_LE(outcome.progress[i].first - outcome.progress[i - 1].first, 16 * 1024);
    auto requests = server.RequestsFor("/and/update.upk1");
    ASSERT_EQ(requests.size(), 1u);
    // With nothing on disk the request carries no Range header.
    EXPECT_EQ(requests[0].range, "");
}

TEST_F(WebLoaderTest, ResumesFromTheBytesOnDisk) {
    // The served file is the first 1000 bytes of content, so the 300 bytes on disk are a true
    // prefix of it. The 700 that remain fit in one 16 KiB read.
    ASSERT_TRUE(server.PutFile("/small", dir.Write("publisher/small", content.substr(0, 1000))));
    PutOnDisk(content.substr(0, 300));
    WebLoader loader;
    Outcome outcome;
    Start(loader, outcome, "/small");
    StepUntilComplete(loader, outcome);
    ASSERT_EQ(outcome.complete, true);
    EXPECT_EQ(OnDisk(), content.substr(0, 1000));
    EXPECT_EQ(server.RequestsFor("/small").at(0).range, "bytes=300-");
    // One report only, and it counts from the start of the file: 300 bytes on disk plus 700
    // received give 1000 of 1000, not 700 of 700.
    EXPECT_EQ(outcome.progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1000, 1000}}));
}

TEST_F(WebLoaderTest, ResumesByteIdenticalAfterTheServerDropsTheConnection) {
    // Times(1) limits the drop to the first request, so the second download gets a normal answer.
    server.SetBehaviour("/and/update.upk1", HttpBehaviour::DropAfter(100000).Times(1));
    Outcome first = Download();
    EXPECT_EQ(first.complete, false);
    ASSERT_EQ(first.errors.size(), 1u);
    // How much of the 100000 bytes reaches the file is not fixed, so the size is measured here and
    // the later Range header is checked against it.
    const auto kept = fs::file_size(save());
    EXPECT_GT(kept, 0u);
    EXPECT_LE(kept, 100000u);
    EXPECT_EQ(OnDisk(), content.substr(0, kept));  // the part received stays for the next run

    Outcome second = Download();  // a new loader, as after a restart
    ASSERT_EQ(second.complete, true);
    EXPECT_EQ(OnDisk(), content);
    auto requests = server.RequestsFor("/and/update.upk1");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].range, "bytes=" + std::to_string(kept) + "-");
}

// How the answer to a request is taken, with 300 bytes already on disk unless stated.
struct AnswerCase {
    const char* what;
    HttpBehaviour behaviour;
    std::optional<std::size_t> onDisk;  // none: no file before
    bool complete;
    // Whole means equal to content. Kept means the earlier bytes are intact and anything after
    // them continues content. Deleted means no file at all.
    enum class File { Whole, Kept, Deleted } file;
    const char* errorFragment;  // in the reported error, when not complete
};

std::vector<AnswerCase> AnswerCases() {
    using File = AnswerCase::File;
    // With 300 bytes on disk the fitting range is 300-307199/307200, the last index being one
    // below the total. The range 300-999 covers 700 bytes where 306900 are still due, so it is
    // refused, while a total of * is accepted because the start and end still fit. A 416 counts as
    // completion only when a range was asked for; on a fresh request it is an error.
    return {
        {"206 to a resumed request", HttpBehaviour::Serve(), 300, true, File::Whole, ""},
        {"416 to a resumed request: the file is whole", HttpBehaviour::Serve(), kSize, true,
         File::Whole, ""},
        {"200 to a range request starts again from 0", HttpBehaviour::IgnoreRange(), 300, true,
         File::Whole, ""},
        {"404 to a resumed request", HttpBehaviour::Status(404), 300, false, File::Kept,
         "status=404"},
        {"416 to a fresh request is no completion", HttpBehaviour::Status(416), std::nullopt, false,
         File::Kept, "status=416"},
        {"503 to a resumed request of a whole file", HttpBehaviour::Status(503), kSize, false,
         File::Kept, "status=503"},
        {"body that ends early", HttpBehaviour::DropAfter(5000), 300, false, File::Kept,
         "fileLen="},
        {"no announced length for a new file", HttpBehaviour::NoLength(), std::nullopt, false,
         File::Deleted, "--ContentLength=-1,fileLen=0"},
        {"redirect to a served path", HttpBehaviour::Redirect("/other"), std::nullopt, true,
         File::Whole, ""},
        {"206 without a Content-Range", HttpBehaviour::RangeHeader(""), 300, false, File::Kept,
         "--ContentRange=,fileLen=300"},
        {"206 whose Content-Range starts elsewhere",
         HttpBehaviour::RangeHeader("bytes 0-307199/307200"), 300, false, File::Kept,
         "--ContentRange=bytes 0-307199/307200,fileLen=300"},
        {"206 whose Content-Range spans another length",
         HttpBehaviour::RangeHeader("bytes 300-999/307200"), 300, false, File::Kept,
         "--ContentRange=bytes 300-999/307200"},
        {"206 with a malformed Content-Range", HttpBehaviour::RangeHeader("bytes 300-x/307200"),
         300, false, File::Kept, "--ContentRange=bytes 300-x"},
        {"206 with an unknown total", HttpBehaviour::RangeHeader("bytes 300-307199/*"), 300, true,
         File::Whole, ""},
        {"redirect to a file URL", HttpBehaviour::Redirect("file:///etc/hostname"), std::nullopt,
         false, File::Kept, "file"},
    };
}

TEST_F(WebLoaderTest, AnswersAreTakenAsDocumented) {
    for (const AnswerCase& c : AnswerCases()) {
        SCOPED_TRACE(c.what);
        // Every case starts without a file; remove only returns false when there is none, as in
        // the first round.
        fs::remove(save());
        server.ClearRequests();
        server.Put("/other", content);
        server.SetBehaviour("/and/update.upk1", c.behaviour);
        if (c.onDisk)
            PutOnDisk(content.substr(0, *c.onDisk));
        // Read before the download, so that the Kept check can tell the old bytes from those
        // added.
        const std::string before = OnDisk();

        Outcome outcome = Download();
        // A failed ASSERT leaves the whole test, so the remaining cases are not run; the trace
        // names the one that failed.
        ASSERT_EQ(outcome.complete, c.complete);
        EXPECT_EQ(outcome.completeCalls, 1);
        if (c.complete) {
            EXPECT_TRUE(outcome.errors.empty());
        } else {
            // Guards the index below: without exactly one error, errors[0] might not exist.
            ASSERT_EQ(outcome.errors.size(), 1u);
            EXPECT_NE(outcome.errors[0].find(c.errorFragment), std::string::npos)
                << outcome.errors[0];
        }
        switch (c.file) {
            case AnswerCase::File::Whole:
                EXPECT_EQ(OnDisk(), content);
                break;
            case AnswerCase::File::Kept:
                // What was there stays; bytes that arrived before an early end are added.
                EXPECT_EQ(OnDisk().substr(0, before == "(none)" ? 0 : before.size()),
                          before == "(none)" ? "" : before);
                // Whatever is on disk must be a prefix of content. For a case that began without a
                // file this also expects one to exist now, even if empty, since the missing-file
                // marker would not match the content.
                EXPECT_EQ(content.substr(0, OnDisk().size()), OnDisk());
                break;
            case AnswerCase::File::Deleted:
                EXPECT_FALSE(fs::exists(save()));
                break;
        }
        server.SetBehaviour("/and/update.upk1", HttpBehaviour::Serve());
    }
}

// The range request for a complete file starts at 307200, past the end, and the server's 416 is
// taken as completion. All of that happens within LoadAssets, so callers must be ready for the
// callback before the call returns.
TEST_F(WebLoaderTest, WholeFileCompletesInsideLoadAssets) {
    PutOnDisk(content);
    WebLoader loader;
    Outcome outcome;
    Start(loader, outcome);
    EXPECT_EQ(outcome.complete, true);  // before any step
    EXPECT_FALSE(loader.loading());
    EXPECT_EQ(Logged(engine::LogKind::Warning, "load completed:uri="), 1u);
    // A step after completion must not run the callback again.
    loader.Step();
    EXPECT_EQ(outcome.completeCalls, 1);
}

// The error is noted on one step and reported loadGap + 1 steps later. The first loop finds the
// step where error() fills, the second the step where the callback runs.
TEST_F(WebLoaderTest, ErrorIsReportedOnTheGapPlusFirstStep) {
    server.SetBehaviour("/and/update.upk1", HttpBehaviour::DropAfter(40000));
    WebLoader loader;
    Outcome outcome;
    Start(loader, outcome, "/and/update.upk1", 30);
    int step = 0;
    // The cap keeps a loader that never fails from looping for ever; the assertion after the loop
    // then reports it.
    while (loader.error().empty() && step < 1000) {
        loader.Step();
        ++step;
    }
    ASSERT_FALSE(loader.error().empty());
    const int errorStep = step;
    while (outcome.errors.empty() && step < 1000) {
        loader.Step();
        ++step;
    }
    // With a gap of 30, an error noted on step 5 would be reported on step 36.
    EXPECT_EQ(step, errorStep + 31);
    EXPECT_EQ(outcome.complete, false);
    EXPECT_FALSE(loader.loading());
}

TEST_F(WebLoaderTest, FailureBeforeTheFirstStepIsReportedAfterTheGap) {
    // Started only to obtain a port and then stopped, so the connection fails. The URL is taken
    // while the server still runs.
    testing_support::HttpTestServer closed;
    const std::string url = closed.Url("/x");
    closed.Stop();  // nothing listens on its port any more
    WebLoader loader;
    Outcome outcome;
    loader.OnUpdateError = [&](const std::string& e) { outcome.errors.push_back(e); };
    loader.LoadAssets(
        url, save(), [&](bool c) { outcome.complete = c; }, 16, 3);
    // The failure is already known when LoadAssets returns, yet the callback waits: with a gap of
    // 3, steps 1 to 3 stay silent and step 4 reports.
    EXPECT_FALSE(loader.error().empty());
    for (int i = 0; i < 3; ++i)
        loader.Step();
    EXPECT_TRUE(outcome.errors.empty());
    loader.Step();
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(outcome.complete, false);
}

TEST_F(WebLoaderTest, OnlyHttpAndHttpsAreFetched) {
    WebLoader loader;
    Outcome outcome;
    loader.LoadAssets(
        "file:///etc/hostname", save(), [&](bool c) { outcome.complete = c; }, 16, 0);
    // A gap of 0 makes the very first step report.
    loader.Step();
    EXPECT_EQ(outcome.complete, false);
    // The save file has been created but holds nothing, so no byte of the local file was copied.
    EXPECT_EQ(fs::file_size(save()), 0u);
}

TEST_F(WebLoaderTest, SilentServerEndsInATimeOutAndKeepsTheBytes) {
    server.SetBehaviour("/and/update.upk1", HttpBehaviour::StallAfter(20000).Times(1));
    WebLoader loader;
    Outcome outcome;
    Start(loader, outcome);
    // Start sets 2000 itself, so the shorter value can only be given after it.
    loader.timeout = 200;
    StepUntilComplete(loader, outcome);
    EXPECT_EQ(outcome.complete, false);
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_NE(outcome.errors[0].find("read timed out"), std::string::npos) << outcome.errors[0];
    // All 20000 bytes sent before the silence are on disk, ready for a later resume.
    EXPECT_EQ(OnDisk(), content.substr(0, 20000));
    server.ReleaseStalls();
}

TEST_F(WebLoaderTest, SilentServerBeforeTheHeadersEndsInATimeOut) {
    server.SetBehaviour("/and/update.upk1", HttpBehaviour::StallHeaders().Times(1));
    WebLoader loader;
    Outcome outcome;
    // Start is not used here, because this test needs the short timeout in place before LoadAssets
    // and a gap of 0, so that a single step brings the report.
    loader.timeout = 200;
    loader.OnUpdateError = [&](const std::string& e) { outcome.errors.push_back(e); };
    loader.LoadAssets(
        server.Url("/and/update.upk1"), save(), [&](bool c) { outcome.complete = c; }, 16, 0);
    loader.Step();
    ASSERT_EQ(outcome.errors.size(), 1u);
    // Silence before the headers is worded differently from silence within the body, which reports
    // a read time-out.
    EXPECT_NE(outcome.errors[0].find("response timed out"), std::string::npos) << outcome.errors[0];
    server.ReleaseStalls();
}

TEST_F(WebLoaderTest, PauseAndResumeContinueFromTheFile) {
    WebLoader loader;
    Outcome outcome;
    Start(loader, outcome);
    for (int i = 0; i < 3; ++i)
        loader.Step();
    loader.Pause(true);
    loader.Pause(true);  // already paused: nothing
    EXPECT_FALSE(loader.loading());
    // Measured after the pause; the step that follows must not add to the file.
    const auto onDisk = fs::file_size(save());
    loader.Step();
    EXPECT_EQ(fs::file_size(save()), onDisk);

    loader.Pause(false);
    loader.Pause(false);  // already loading: nothing
    StepUntilComplete(loader, outcome);
    ASSERT_EQ(outcome.complete, true);
    EXPECT_EQ(OnDisk(), content);
    auto requests = server.RequestsFor("/and/update.upk1");
    // The second request shows that resuming opens a new transfer from the file's size rather than
    // going on with the old one. The callbacks from the single LoadAssets call still apply.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].range, "bytes=" + std::to_string(onDisk) + "-");
}

TEST_F(WebLoaderTest, ThreadLoopDownloadsAndEndsWhenClearedFromItsCallback) {
    WebLoader loader;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<bool> complete;
    loader.readSleep = 1;
    loader.LoadAssets(
        server.Url("/and/update.upk1"), save(),
        [&](bool done) {
            // Clear is called from inside the loader's own callback, so it must not wait for the
            // thread it is running on, or this test would hang.
            loader.Clear();  // as the split-package owner does, under the lock
            std::lock_guard lock(mutex);
            complete = done;
            changed.notify_all();
        },
        16, 2);
    loader.StartThread();
    {
        std::unique_lock lock(mutex);
        // The predicate covers a download that finishes before the wait begins; the notification
        // alone would be lost.
        changed.wait(lock, [&] { return complete.has_value(); });
        EXPECT_EQ(complete, true);
    }
    EXPECT_EQ(OnDisk(), content);
    EXPECT_EQ(loader.uri(), "");
}

TEST_F(WebLoaderTest, ClearCutsAStalledThreadStepShort) {
    server.SetBehaviour("/and/update.upk1", HttpBehaviour::StallAfter(20000));
    WebLoader loader;
    loader.readSleep = 1;
    loader.timeout = 60000;  // the stall would hold a step this long
    loader.LoadAssets(
        server.Url("/and/update.upk1"), save(), [](bool) {}, 16, 2);
    loader.StartThread();
    // Waits until all 20000 bytes are counted. From then on the server sends nothing more, so
    // Clear meets a loader with no further data coming.
    while (loader.currentLength() < 20000)
        std::this_thread::yield();
    loader.Clear();
    EXPECT_FALSE(loader.loading());
    EXPECT_EQ(OnDisk(), content.substr(0, 20000));
    server.ReleaseStalls();
}

// Err can end a running transfer from outside. The exception's message wins over the text when an
// exception is passed; with a null pointer the text is used.
TEST_F(WebLoaderTest, ErrEndsTheTransferWithTheErrorsMessageOrTheText) {
    struct Case {
        const char* text;
        std::optional<std::string> exception;
        const char* reported;
    };
    for (const Case& c : {Case{"given text", std::nullopt, "given text"},
                          Case{"given text", std::string("disk full"), "disk full"}}) {
        SCOPED_TRACE(c.reported);
        fs::remove(save());
        server.SetBehaviour("/and/update.upk1", HttpBehaviour::StallAfter(20000));
        WebLoader loader;
        Outcome outcome;
        Start(loader, outcome, "/and/update.upk1", 2);
        // Built in both cases so that its address stays valid during the call; only the second
        // case passes it.
        const std::runtime_error error(c.exception.value_or(""));
        loader.Err(c.text, c.exception ? &error : nullptr, true);
        EXPECT_TRUE(loader.isDone());
        EXPECT_EQ(loader.error(), c.reported);
        StepUntilComplete(loader, outcome);
        // Err came before any step, so with a gap of 2 the report falls on step 3.
        EXPECT_EQ(outcome.steps, 3);  // reported on the gap + 1-th step, as any error
        EXPECT_EQ(outcome.errors, std::vector<std::string>{c.reported});
        EXPECT_EQ(outcome.complete, false);
        server.ReleaseStalls();
        loader.Clear();
    }
}

TEST_F(WebLoaderTest, HttpsFromAnUnknownAuthorityIsRefusedUntilTheAuthorityIsConfigured) {
    const auto files = testing_support::TestCertificates::Make(dir.str() + "/certs");
    testing_support::HttpTestServer tls(files.certFile, files.keyFile);
    tls.Put("/and/update.upk1", content);
    // Repeats the work of Download, which is tied to the plain HTTP server of the fixture.
    auto download = [&] {
        WebLoader loader;
        Outcome outcome;
        loader.OnUpdateError = [&](const std::string& e) { outcome.errors.push_back(e); };
        loader.LoadAssets(
            tls.Url("/and/update.upk1"), save(), [&](bool c) { outcome.complete = c; }, 16, 0);
        StepUntilComplete(loader, outcome);
        return outcome;
    };

    Outcome refused = download();
    EXPECT_EQ(refused.complete, false);
    ASSERT_EQ(refused.errors.size(), 1u);
    EXPECT_NE(refused.errors[0].find("certificate"), std::string::npos) << refused.errors[0];
    // The certificate is rejected during the handshake, before any HTTP request is sent, so the
    // server has nothing on record.
    EXPECT_TRUE(tls.RequestsFor("/and/update.upk1").empty()) << "no request past the handshake";
    EXPECT_EQ(fs::file_size(save()), 0u);

    engine::UrlRequest::SetCaFile(files.caFile);
    Outcome accepted = download();
    // The CA file is a static setting shared by later requests in this process, so it is put back
    // before the checks.
    engine::UrlRequest::SetCaFile("");
    EXPECT_EQ(accepted.complete, true);
    EXPECT_TRUE(accepted.errors.empty());
    EXPECT_EQ(OnDisk(), content);
}

}  // namespace
