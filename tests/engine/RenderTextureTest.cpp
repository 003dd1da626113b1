// Render textures and their temporary pool, immediate drawing and blits outside passes, and
// the global shader keywords and level of detail.

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderRecord.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::GL;
using engine::RenderRecord;
using engine::RenderTexture;
using engine::RenderTextureFormat;

// Works mostly outside camera passes, so immediate drawing ends up in the frame's post list. The
// pool, the GL state and the shader globals are static and are reset around each test.
class RenderTextureTest : public EngineFixture {
protected:
    // An empty pool matters because several tests compare exact pool counts or expect a new
    // texture.
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        RenderRecord::Clear();
        RenderTexture::ClearPool();
        GL::Reset();
    }
    // Also resets the shader globals, as one test leaves the level of detail limit at 200.
    void TearDown() override {
        RenderTexture::ClearPool();
        GL::Reset();
        engine::Shader::ResetGlobals();
    }
};

TEST_F(RenderTextureTest, DescriptionAndCreation) {
    auto* rt = engine::Asset::Make<RenderTexture>(500, 300, 24, RenderTextureFormat::ARGB32);
    rt->SetName("ScreenBlur");
    rt->SetWrapMode(engine::TextureWrapMode::Clamp);
    rt->SetFilterMode(engine::FilterMode::Bilinear);
    rt->SetIsPowerOfTwo(false);
    rt->SetHideFlags(engine::HideFlags::HideAndDontSave);
    // Making the object only describes the texture; Create is the separate step that brings it
    // into being. Temporaries differ and come already created.
    EXPECT_FALSE(rt->IsCreated());
    EXPECT_TRUE(rt->Create());
    EXPECT_TRUE(rt->IsCreated());
    EXPECT_EQ(rt->width(), 500);
    EXPECT_EQ(rt->height(), 300);
    EXPECT_EQ(rt->depth(), 24);
    EXPECT_EQ(rt->format(), RenderTextureFormat::ARGB32);
    EXPECT_EQ(rt->hideFlags(), engine::HideFlags::HideAndDontSave);
    EXPECT_FALSE(rt->isTemporary());
    // The handle follows the object's life, so it reads as null once the texture is destroyed,
    // where the plain pointer would dangle.
    engine::Handle<RenderTexture> handle = rt;
    engine::Object::DestroyImmediate(rt);
    EXPECT_EQ(handle.get(), nullptr);
}

// Unsupported counts become 1 and are not rounded to a neighbour: 3 does not turn into 2, nor 16
// into 8.
TEST_F(RenderTextureTest, AntiAliasingOutsideTheSupportedCountsIsOne) {
    struct Case {
        int asked;
        int kept;
    };
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{8, 8}, Case{3, 1}, Case{0, 1},
                   Case{-4, 1}, Case{16, 1}}) {
        auto* rt = engine::Asset::Make<RenderTexture>(4, 4);
        rt->SetAntiAliasing(c.asked);
        EXPECT_EQ(rt->antiAliasing(), c.kept) << c.asked;
        // Temporaries take the count as an argument instead of through the setter, and must apply
        // the same rule.
        EXPECT_EQ(RenderTexture::GetTemporary(4, 4, 0, RenderTextureFormat::Default, c.asked)
                      ->antiAliasing(),
                  c.kept)
            << c.asked;
    }
}

// A released texture is handed out again only for the same width, height, depth, format and sample
// count, and not while it is still in use.
TEST_F(RenderTextureTest, TemporariesAreReusedOnlyWhenEverythingMatches) {
    RenderTexture* a = RenderTexture::GetTemporary(512, 512, 24);
    EXPECT_TRUE(a->isTemporary());
    EXPECT_TRUE(a->IsCreated());
    RenderTexture* b = RenderTexture::GetTemporary(512, 512, 24);
    EXPECT_NE(a, b);  // a is still in use
    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(RenderTexture::pooledCount(), 1u);
    // Each differing part makes a new texture.
    EXPECT_NE(RenderTexture::GetTemporary(512, 256, 24), a);
    EXPECT_NE(RenderTexture::GetTemporary(512, 512, 16), a);
    EXPECT_NE(RenderTexture::GetTemporary(512, 512, 24, RenderTextureFormat::ARGBHalf), a);
    EXPECT_NE(RenderTexture::GetTemporary(512, 512, 24, RenderTextureFormat::Default, 4), a);
    // The four requests above did not match and left a in the pool, so an exact match still finds
    // it and empties the pool.
    EXPECT_EQ(RenderTexture::GetTemporary(512, 512, 24), a);
    EXPECT_EQ(RenderTexture::pooledCount(), 0u);
}

// Two of the four releases are wrong: a texture that did not come from the pool, and a temporary
// released for the second time. Null is ignored without a warning.
TEST_F(RenderTextureTest, ReleasingWhatIsNotATemporaryInUseIsAWarning) {
    auto* own = engine::Asset::Make<RenderTexture>(8, 8);
    RenderTexture::ReleaseTemporary(own);
    RenderTexture* temp = RenderTexture::GetTemporary(8, 8);
    RenderTexture::ReleaseTemporary(temp);
    RenderTexture::ReleaseTemporary(temp);  // twice
    RenderTexture::ReleaseTemporary(nullptr);
    // The second release must not add temp again, or two later requests could receive the same
    // texture.
    EXPECT_EQ(RenderTexture::pooledCount(), 1u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "not a temporary"), 2u);
    EXPECT_TRUE(own->IsAlive());
}

TEST_F(RenderTextureTest, ThePoolKeepsABoundedNumberOfReleasedTextures) {
    std::vector<engine::Handle<RenderTexture>> released;
    for (int i = 0; i < static_cast<int>(RenderTexture::kMaxPooled) + 5; ++i) {
        // A different width each time, so no request can be served from the pool and each turn
        // adds one more texture.
        RenderTexture* t = RenderTexture::GetTemporary(10 + i, 10);
        released.emplace_back(t);
        RenderTexture::ReleaseTemporary(t);
    }
    EXPECT_EQ(RenderTexture::pooledCount(), RenderTexture::kMaxPooled);
    // Five more than the limit were released, so the first five are gone and the last one is still
    // pooled.
    EXPECT_EQ(released.front().get(), nullptr);  // the oldest were destroyed
    EXPECT_NE(released.back().get(), nullptr);
    // A pooled texture destroyed elsewhere drops out of the pool.
    engine::Object::DestroyImmediate(released.back().get());
    EXPECT_EQ(RenderTexture::pooledCount(), RenderTexture::kMaxPooled - 1);
}

TEST_F(RenderTextureTest, ImmediateQuadsAndBlitsOutsidePassesGoToTheFramePostList) {
    auto* material = engine::Asset::Make<engine::Material>(
        engine::Asset::Make<engine::Shader>("Plane/NozTest"), "FadeMat");
    // Saves the state before LoadOrtho, so that PopMatrix can undo it; the check at the end relies
    // on that.
    GL::PushMatrix();
    EXPECT_TRUE(GL::SetPass(material, 0));
    GL::LoadOrtho();
    GL::Begin(GL::QUADS);
    // Colour and texture coordinate are current values that the following vertices pick up.
    // TexCoord2 comes after the first vertex, so (1, 1) is expected on the second.
    GL::Color(engine::Color(0, 0, 0, 0.5f));
    GL::Vertex3(0, 0, -1);
    GL::TexCoord2(1, 1);
    GL::Vertex3(0, 1, -1);
    GL::End();
    GL::PopMatrix();
    auto* source = engine::Asset::Make<RenderTexture>(4, 4);
    source->SetName("Src");
    // A null destination means the screen and is recorded as id 0.
    engine::Graphics::Blit(source, nullptr, material, 0);

    const engine::FrameRecord* frame = RenderRecord::last();
    ASSERT_NE(frame, nullptr);
    // The whole Begin to End block is one entry and the blit another, in the order they were made.
    ASSERT_EQ(frame->post.size(), 2u);
    const auto& quad = frame->post[0];
    EXPECT_EQ(quad.kind, engine::ImmediateKind::Primitives);
    EXPECT_EQ(quad.mode, GL::QUADS);
    EXPECT_TRUE(quad.orthographic);
    EXPECT_EQ(quad.materialName, "FadeMat");
    EXPECT_EQ(quad.shaderName, "Plane/NozTest");
    EXPECT_EQ(quad.materialPass, 0);
    ASSERT_EQ(quad.vertices.size(), 2u);
    EXPECT_EQ(quad.vertices[0].color, engine::Color(0, 0, 0, 0.5f));
    EXPECT_EQ(quad.vertices[1].uv, engine::Vector3(1, 1, 0));
    EXPECT_EQ(quad.vertices[1].position, engine::Vector3(0, 1, -1));
    const auto& blit = frame->post[1];
    EXPECT_EQ(blit.kind, engine::ImmediateKind::Blit);
    EXPECT_EQ(blit.sourceName, "Src");
    EXPECT_EQ(blit.destinationId, 0);
    // The matrix was popped: what follows is not orthographic.
    GL::Begin(GL::QUADS);
    // A block without vertices still adds an entry, which is what back() reads on the next line.
    GL::End();
    EXPECT_FALSE(RenderRecord::last()->post.back().orthographic);
}

// A pop without a push, an end without a begin and a vertex outside a block: each gives one
// warning and records nothing.
TEST_F(RenderTextureTest, MisusedImmediateCallsWarnAndKeepTheStateSound) {
    GL::PopMatrix();
    GL::End();
    GL::Vertex3(1, 1, 1);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "GL."), 3u);
    EXPECT_TRUE(RenderRecord::frames().empty() || RenderRecord::last()->post.empty());
    // A runaway loop of vertices is bounded, and so is the list of entries.
    GL::Begin(GL::QUADS);
    for (int i = 0; i < GL::kMaxVertices + 10; ++i)
        GL::Vertex3(0, 0, 0);
    GL::End();
    // The ten vertices past the limit are left out, and the block is still recorded.
    EXPECT_EQ(RenderRecord::last()->post.back().vertices.size(),
              static_cast<std::size_t>(GL::kMaxVertices));
    for (std::size_t i = 0; i < RenderRecord::kMaxImmediate + 3; ++i) {
        GL::Begin(GL::QUADS);
        GL::End();
    }
    EXPECT_EQ(RenderRecord::last()->post.size(), RenderRecord::kMaxImmediate);
    // The large block already holds one place, so kMaxImmediate + 3 more make four too many.
    // Vertices cut from a block are not counted here.
    EXPECT_EQ(RenderRecord::last()->dropped, 4u);
}

TEST_F(RenderTextureTest, GlobalKeywordsAndLevelOfDetail) {
    using engine::Shader;
    EXPECT_FALSE(Shader::IsKeywordEnabled("FOG"));
    Shader::EnableKeyword("FOG");
    // Enabling is a switch and not a count: the keyword is listed once, and a single
    // DisableKeyword turns it off.
    Shader::EnableKeyword("FOG");
    Shader::EnableKeyword("");
    EXPECT_TRUE(Shader::IsKeywordEnabled("FOG"));
    EXPECT_EQ(Shader::enabledGlobalKeywords(), (Lines{"FOG"}));
    Shader::DisableKeyword("FOG");
    // Disabling a keyword that was not enabled has no effect.
    Shader::DisableKeyword("NEVER");
    EXPECT_FALSE(Shader::IsKeywordEnabled("FOG"));
    // The largest int means that no limit is set.
    EXPECT_EQ(Shader::globalMaximumLOD(), std::numeric_limits<int>::max());
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(Shader::globalMaximumLOD(), 200);
}

}  // namespace
}  // namespace engine_testing
