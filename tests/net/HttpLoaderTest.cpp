// The routine-based HTTP loader on a scene component, with file URLs (no transfer thread).

#include "net/HttpLoader.h"

#include "engine/GameObject.h"
#include "tests/host/PlayerFixture.h"

namespace {

using Solvane::Net::HttpLoader;

class LoaderHost : public engine::MonoBehaviour {};

class HttpLoaderTest : public PlayerFixture {
protected:
    LoaderHost* Host() { return engine::GameObject::Create("Loader")->AddComponent<LoaderHost>(); }
};

TEST_F(HttpLoaderTest, HandlerGetsTheFinishedRequestOnALaterFrame) {
    const std::string file = dir.Write("data/reply.txt", "payload");
    std::shared_ptr<engine::UrlRequest> seen;
    HttpLoader::loader(Host(), "file://" + file,
                       [&](const std::shared_ptr<engine::UrlRequest>& r) { seen = r; });
    EXPECT_EQ(seen, nullptr);  // never inside the call
    for (int i = 0; i < 5 && !seen; ++i)
        Frame();
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->isDone());
    EXPECT_EQ(seen->text(), "payload");
}

TEST_F(HttpLoaderTest, MissingFileReachesTheHandlerWithAnErrorAndNoHandlerIsFine) {
    std::shared_ptr<engine::UrlRequest> seen;
    HttpLoader::loader(Host(), "file://" + dir.str() + "/none.txt", engine::Bytes{1, 2},
                       [&](const std::shared_ptr<engine::UrlRequest>& r) { seen = r; });
    HttpLoader::loader(Host(), "file://" + dir.str() + "/none.txt", nullptr);
    HttpLoader::loader(nullptr, "file://" + dir.str() + "/none.txt", nullptr);  // no target
    for (int i = 0; i < 5 && !seen; ++i)
        Frame();
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(seen->error().empty());
}

}  // namespace
