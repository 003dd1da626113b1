// URL requests against a real loopback server, the file system and a scripted transport:
// results, error texts, redirects, disposal, bundle requests and completion timing.

#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/ScriptedUrlTransport.h"
#include "engine/TextAsset.h"
#include "engine/UrlRequest.h"
#include "tests/engine/ContentFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"

namespace engine_testing {
namespace {

using namespace engine;
using testing_support::HttpBehaviour;
using testing_support::HttpTestServer;

// Starts requests, steps the player until they are done and checks the body, status, error text
// and counters. Transfers from the loopback server run on their own threads, but a result shows
// only at a frame start, so waiting means both stepping frames and sleeping a little. File
// requests are done after a single step. The scripted transport counts its delays in frames, so
// its test needs neither a server nor real waiting.
class UrlRequestTest : public ContentFixture {
protected:
    // Steps frames until the request is done (bounded; the transfer runs on its own thread).
    bool StepUntilDone(const std::shared_ptr<UrlRequest>& request) {
        // With 2 ms of sleep in each round this gives up after roughly four seconds or more and
        // returns false, which is why callers assert the result.
        for (int i = 0; i < 2000 && !request->isDone(); ++i) {
            player->Step(0.016);
            // Checked again so that no sleep follows the step that completed the request.
            if (!request->isDone())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return request->isDone();
    }
    HttpTestServer server;
};

TEST_F(UrlRequestTest, AGetAnswersTheBodyAndIsNeverDoneInsideTheStartingCall) {
    server.Put("/version.txt", "v=12");
    auto request = UrlRequest::Get(server.Url("/version.txt"));
    // Gives the loopback transfer time to finish on its thread; the request must still not be
    // done, because no frame has been stepped.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(request->isDone()) << "done only at a frame start";
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "v=12");
    EXPECT_EQ(request->bytes().size(), 4u);
    EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
    EXPECT_EQ(request->url(), server.Url("/version.txt"));
    EXPECT_EQ(UrlRequest::inFlightCount(), 0u);
}

TEST_F(UrlRequestTest, AFormIsSentInOrderPercentEncodedWithTheFormContentType) {
    // A plain server of its own, so that the handler can record the header and body just as they
    // arrive.
    httplib::Server raw;
    raw.set_keep_alive_max_count(1);  // stopping never waits for an idle connection
    std::string contentType, body;
    raw.Post("/report", [&](const httplib::Request& req, httplib::Response& res) {
        contentType = req.get_header_value("Content-Type");
        body = req.body;
        res.set_content("ok", "text/plain");
    });
    // Lets the system choose a free port, so parallel runs do not collide.
    const int port = raw.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { raw.listen_after_bind(); });
    // Waits until the server is listening before anything is sent to it, and before stop can be
    // called.
    while (!raw.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    UrlForm form;
    form.AddField("name", "Jürgen K");
    form.AddField("score", 42);
    form.AddField("q", "a&b=c/~");
    auto request = UrlRequest::Post("http://127.0.0.1:" + std::to_string(port) + "/report", form);
    // Kept in a variable and asserted only after stop and join: a failed assertion returns from
    // the test at once, and destroying a thread that is still joinable ends the process. The join
    // also means that the handler is finished with the two strings before they are read.
    const bool done = StepUntilDone(request);
    raw.stop();
    serving.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(request->text(), "ok");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    // The ü is two bytes in UTF-8, hence %C3%BC. A space becomes %20 and not a plus, the
    // separators & and = inside a value are escaped, and ~ stays as it is.
    EXPECT_EQ(body, "name=J%C3%BCrgen%20K&score=42&q=a%26b%3Dc%2F~");
}

TEST_F(UrlRequestTest, RawBytesArePostedAndErrorStatusesKeepTheirBody) {
    server.Put("/upload", "stored");
    auto post =
        UrlRequest::Post(server.Url("/upload"), Bytes{0, 1, 2, 255}, "application/octet-stream");
    auto missing = UrlRequest::Get(server.Url("/nothing"));
    HttpBehaviour failing;
    failing.kind = HttpBehaviour::Kind::Status;
    failing.status = 503;
    server.SetBehaviour("/busy", failing);
    auto busy = UrlRequest::Get(server.Url("/busy"));
    // Each wait steps the one player, so all three requests move on together and the later waits
    // are often short.
    ASSERT_TRUE(StepUntilDone(post) && StepUntilDone(missing) && StepUntilDone(busy));

    EXPECT_EQ(post->error(), "");
    // The length is given because the data starts with a zero byte; built from the literal alone,
    // the string would be empty.
    EXPECT_EQ(server.RequestsFor("/upload").at(0).body, std::string("\0\1\2\xff", 4));
    // A status of 404 or 503 sets the error text, yet the code and the body the server sent stay
    // readable.
    EXPECT_EQ(missing->error(), "HTTP 404");
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_EQ(missing->text(), "not found") << "the body is kept";
    EXPECT_EQ(busy->error(), "HTTP 503");
    EXPECT_EQ(busy->text(), "status 503");
}

TEST_F(UrlRequestTest, RedirectsAreFollowedOnlyToHttpAndHttps) {
    server.Put("/real", "here");
    HttpBehaviour toHttp;
    toHttp.kind = HttpBehaviour::Kind::Redirect;
    toHttp.location = server.Url("/real");
    server.SetBehaviour("/moved", toHttp);
    // Copies the working redirect and changes only the target, so a different outcome can come
    // only from the scheme.
    HttpBehaviour toFile = toHttp;
    toFile.location = "file:///etc/hostname";
    server.SetBehaviour("/sneaky", toFile);
    HttpBehaviour toFtp = toHttp;
    toFtp.location = "ftp://127.0.0.1/real";
    server.SetBehaviour("/ftp", toFtp);

    auto moved = UrlRequest::Get(server.Url("/moved"));
    auto sneaky = UrlRequest::Get(server.Url("/sneaky"));
    auto ftp = UrlRequest::Get(server.Url("/ftp"));
    ASSERT_TRUE(StepUntilDone(moved) && StepUntilDone(sneaky) && StepUntilDone(ftp));
    EXPECT_EQ(moved->error(), "");
    EXPECT_EQ(moved->text(), "here");
    EXPECT_NE(sneaky->error().find("not supported"), std::string::npos) << sneaky->error();
    // No bytes at all, so neither the file's content nor the redirect's own body reaches the
    // caller.
    EXPECT_EQ(sneaky->bytes().size(), 0u);
    EXPECT_NE(ftp->error().find("not supported"), std::string::npos) << ftp->error();
}

TEST_F(UrlRequestTest, HttpsToAPlainHttpServerFailsInsteadOfFallingBack) {
    server.Put("/x", "x");
    // The port answers in plain HTTP, so the TLS handshake cannot succeed. The request must end
    // with an error and no body, not try again without encryption.
    auto request = UrlRequest::Get("https://127.0.0.1:" + std::to_string(server.port()) + "/x");
    ASSERT_TRUE(StepUntilDone(request));
    EXPECT_NE(request->error(), "");
    EXPECT_TRUE(request->bytes().empty());
}

TEST_F(UrlRequestTest, HttpsFromAnUnknownAuthorityIsRefusedUntilTheAuthorityIsConfigured) {
    testing_support::TempDir certs;
    // The server gets the certificate and key; the authority's file is kept apart and given to the
    // client only later.
    const auto files = testing_support::TestCertificates::Make(certs.str());
    HttpTestServer tls(files.certFile, files.keyFile);
    tls.Put("/version.txt", "v=12");

    auto refused = UrlRequest::Get(tls.Url("/version.txt"));
    ASSERT_TRUE(StepUntilDone(refused));
    EXPECT_NE(refused->error(), "");
    EXPECT_TRUE(refused->bytes().empty());
    EXPECT_TRUE(tls.RequestsFor("/version.txt").empty()) << "no request past the handshake";

    // A static setting, so it applies to requests in general and not to a single one. The same URL
    // that was refused above is now accepted, with nothing else changed.
    UrlRequest::SetCaFile(files.caFile);
    EXPECT_EQ(UrlRequest::caFile(), files.caFile);
    auto accepted = UrlRequest::Get(tls.Url("/version.txt"));
    ASSERT_TRUE(StepUntilDone(accepted));
    EXPECT_EQ(accepted->error(), "");
    EXPECT_EQ(accepted->text(), "v=12");
    UrlRequest::SetCaFile("");
}

TEST_F(UrlRequestTest, DisposeAbortsARunningTransferWithoutWaitingForIt) {
    // The body is 1 MiB but the server stalls after 1000 bytes, so progress rises above zero and
    // the transfer cannot finish by itself.
    server.Put("/big", std::string(1 << 20, 'x'));
    HttpBehaviour stall;
    stall.kind = HttpBehaviour::Kind::StallAfter;
    stall.bytes = 1000;
    server.SetBehaviour("/big", stall);
    auto request = UrlRequest::Get(server.Url("/big"));
    // Waits, for at most 200 rounds, until the first bytes are in, so that Dispose meets a
    // transfer that is really running.
    for (int i = 0; i < 200 && request->downloadProgress() == 0.0f; ++i) {
        player->Step(0.016);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(UrlRequest::inFlightCount(), 1u);
    request->Dispose();  // the server still stalls: this must not wait for it
    EXPECT_TRUE(request->isDisposed());
    // The request leaves the in-flight count at once, before any further frame.
    EXPECT_EQ(UrlRequest::inFlightCount(), 0u);
    player->Step(0.016);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "aborted");
    // What had already been received is dropped, so an aborted request never shows a partial body.
    EXPECT_TRUE(request->bytes().empty());
}

TEST_F(UrlRequestTest, FileUrlsPlainPathsAndPackagedFormsReadTheFileAtTheNextFrameStart) {
    const std::string file = dir.Write("app/StreamingAssets/data/list.txt", "a\nb");
    const std::string data = Application::dataPath();
    // Four spellings of one file: a file URL, a plain path, the data path followed by !assets,
    // which here leads to the StreamingAssets folder, and a file URL through that folder.
    const std::string forms[] = {"file://" + file, file, data + "!assets/data/list.txt",
                                 "file://" + data + "/StreamingAssets/data/list.txt"};
    for (const std::string& url : forms) {
        auto request = UrlRequest::Get(url);
        // Local files keep the same rule as transfers: not done inside the starting call, done
        // after one step.
        EXPECT_FALSE(request->isDone()) << url;
        player->Step(0.016);
        ASSERT_TRUE(request->isDone()) << url;
        EXPECT_EQ(request->error(), "") << url;
        EXPECT_EQ(request->text(), "a\nb") << url;
    }
    // Failures follow that timing as well; an unreadable file and an unsupported scheme both
    // report their error after the next step.
    auto missing = UrlRequest::Get("file://" + data + "/none.txt");
    auto ftp = UrlRequest::Get("ftp://example.invalid/x");
    player->Step(0.016);
    EXPECT_NE(missing->error().find("cannot read"), std::string::npos);
    EXPECT_NE(ftp->error().find("not supported"), std::string::npos);
}

TEST_F(UrlRequestTest, BundleRequestsOpenTheBundleOrSayWhyNot) {
    // Written to disk but not opened, so the request below is the first to load this bundle.
    const std::string path = Pack("remote", {{"hello.txt", "hi"}}, "remote.bundle");
    ASSERT_TRUE(server.PutFile("/remote.bundle", path));
    server.Put("/plain.txt", "not a bundle");
    auto first = UrlRequest::GetAssetBundle(server.Url("/remote.bundle"));
    // The download itself succeeds here; the error comes from trying to open the bytes as a
    // bundle.
    auto plain = UrlRequest::GetAssetBundle(server.Url("/plain.txt"));
    ASSERT_TRUE(StepUntilDone(first) && StepUntilDone(plain));
    ASSERT_TRUE(first->assetBundle()) << first->error();
    EXPECT_EQ(first->assetBundle()->LoadAsset<TextAsset>("hello")->text(), "hi");
    EXPECT_FALSE(plain->assetBundle());
    EXPECT_NE(plain->error().find("malformed bundle"), std::string::npos);

    // The same bundle by another route. It is refused because the first request's bundle is still
    // loaded, and being loaded goes with the bundle, not with the URL.
    auto second = UrlRequest::GetAssetBundle("file://" + path);
    player->Step(0.016);
    ASSERT_TRUE(second->isDone());
    EXPECT_FALSE(second->assetBundle());
    EXPECT_NE(second->error().find("already loaded"), std::string::npos);
}

TEST_F(UrlRequestTest, AScriptedTransportAnswersByUrlWithDelaysFailuresOrNever) {
    auto net = std::make_shared<ScriptedUrlTransport>();
    ScriptedAnswer version7;
    version7.body = "7";
    // Two frames on top of the usual one: not done after the first step, done after three.
    version7.delayFrames = 2;
    ScriptedAnswer unresolved;
    unresolved.error = "Could not resolve host";
    ScriptedAnswer never;
    never.never = true;
    net->Answer("https://cdn.test/v.txt", version7);
    net->Answer("https://cdn.test/down", unresolved);
    net->Answer("https://cdn.test/hang", never);
    // Set before the first Get, so all four requests below go to the script and none to the
    // network.
    UrlRequest::SetTransport(net);

    auto version = UrlRequest::Get("https://cdn.test/v.txt");
    auto down = UrlRequest::Get("https://cdn.test/down");
    auto hang = UrlRequest::Get("https://cdn.test/hang");
    // A URL without an answer fails with an error of its own, so a test that forgot one does not
    // simply hang.
    auto unknown = UrlRequest::Get("https://cdn.test/other");
    player->Step(0.016);
    EXPECT_TRUE(down->isDone());
    EXPECT_EQ(down->error(), "Could not resolve host");
    EXPECT_NE(unknown->error().find("no scripted answer"), std::string::npos);
    EXPECT_FALSE(version->isDone());
    player->StepFrames(2, 0.016);
    ASSERT_TRUE(version->isDone());
    EXPECT_EQ(version->text(), "7");
    player->StepFrames(30, 0.016);
    EXPECT_FALSE(hang->isDone());
    // The request without an answer is counted too.
    EXPECT_EQ(net->requests().size(), 4u);
    EXPECT_EQ(UrlRequest::startedCount(), 4u);

    // Only the hanging request is still in flight, since the other three are done, hence a single
    // abort. Its error can be read right away, without another step.
    player->QuitNow();
    EXPECT_EQ(hang->error(), "aborted") << "requests in flight at quit are aborted";
    EXPECT_EQ(net->abortedCount(), 1u);
}

}  // namespace
}  // namespace engine_testing
