// The routine-based HTTP loader on a scene component, with file URLs (no transfer thread).

#include "net/HttpLoader.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "tests/host/PlayerFixture.h"
#include "tests/support/HttpTestServer.h"

namespace {

using Solvane::Net::HttpLoader;

// An empty component, needed only as the target handed to the loader.
class LoaderHost : public engine::MonoBehaviour {};

class HttpLoaderTest : public PlayerFixture {
protected:
    LoaderHost* Host() { return engine::GameObject::Create("Loader")->AddComponent<LoaderHost>(); }
    // Runs frames until the request reached the handler (a real transfer takes a while).
    bool FramesUntil(const std::shared_ptr<engine::UrlRequest>& seen) {
        // The pointer is taken by reference, so the loop notices when the handler assigns it. The
        // limit is wall-clock time and not a frame count, because a transfer takes as long as it
        // takes whatever the frame rate.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!seen && std::chrono::steady_clock::now() < deadline) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return seen != nullptr;
    }
};

TEST_F(HttpLoaderTest, HandlerGetsTheFinishedRequestOnALaterFrame) {
    const std::string file = dir.Write("data/reply.txt", "payload");
    std::shared_ptr<engine::UrlRequest> seen;
    HttpLoader::loader(Host(), "file://" + file,
                       [&](const std::shared_ptr<engine::UrlRequest>& r) { seen = r; });
    EXPECT_EQ(seen, nullptr);  // never inside the call
    // Five frames are the upper limit; the loop ends early once the handler has run.
    for (int i = 0; i < 5 && !seen; ++i)
        Frame();
    // An assertion that stops the test, since the next lines dereference the pointer.
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->isDone());
    EXPECT_EQ(seen->text(), "payload");
}

TEST_F(HttpLoaderTest, MissingFileReachesTheHandlerWithAnErrorAndNoHandlerIsFine) {
    std::shared_ptr<engine::UrlRequest> seen;
    // A failed load still calls the handler, with the reason in error(). This call uses the
    // overload with a byte body.
    HttpLoader::loader(Host(), "file://" + dir.str() + "/none.txt", engine::Bytes{1, 2},
                       [&](const std::shared_ptr<engine::UrlRequest>& r) { seen = r; });
    HttpLoader::loader(Host(), "file://" + dir.str() + "/none.txt", nullptr);
    HttpLoader::loader(nullptr, "file://" + dir.str() + "/none.txt", nullptr);  // no target
    for (int i = 0; i < 5 && !seen; ++i)
        Frame();
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(seen->error().empty());
}

TEST_F(HttpLoaderTest, PostsOfBytesAndOfFormsReachALoopbackServer) {
    testing_support::HttpTestServer server;
    server.Put("/post", "answer");
    engine::UrlForm form;
    form.AddField("name", "a b&c");
    form.AddField("level", 7);
    // Each case wraps one overload in start, so a single loop can run them all; body is the exact
    // text the server must record.
    struct Case {
        const char* name;
        std::function<void(HttpLoader::HttpCallback)> start;
        std::string body;
    };
    const std::vector<Case> cases{
        {"raw bytes",
         [&](HttpLoader::HttpCallback h) {
             // The trailing zero byte shows that the body is sent by its length. The expected
             // string is built with an explicit length of 4 for the same reason, as it would
             // otherwise end before the zero.
             HttpLoader::loader(Host(), server.Url("/post"), engine::Bytes{'r', 'a', 'w', 0},
                                std::move(h));
         },
         std::string("raw\0", 4)},
        {"form",
         [&](HttpLoader::HttpCallback h) {
             // The space becomes %20, and the & inside the value becomes %26 so that it cannot be
             // read as a field separator. The number 7 is sent as text, and the fields keep the
             // order in which they were added.
             HttpLoader::loader(Host(), server.Url("/post"), form, std::move(h));
         },
         "name=a%20b%26c&level=7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the previous case's request, so the count of one below belongs to this case
        // alone.
        server.ClearRequests();
        std::shared_ptr<engine::UrlRequest> seen;
        c.start([&](const std::shared_ptr<engine::UrlRequest>& r) { seen = r; });
        // The handler writes to this iteration's local pointer, so the case must finish before the
        // next one starts.
        ASSERT_TRUE(FramesUntil(seen));
        EXPECT_TRUE(seen->error().empty()) << seen->error();
        EXPECT_EQ(seen->text(), "answer");
        auto requests = server.RequestsFor("/post");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].body, c.body);
    }
}

}  // namespace
