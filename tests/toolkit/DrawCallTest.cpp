// The toolkit's draw calls and their place in the camera passes.

#include <gtest/gtest.h>

#include "engine/render/RenderRecord.h"
#include "tests/toolkit/UIFixture.h"
#include "toolkit/UIDrawCalls.h"
#include "toolkit/text/UILabel.h"

namespace toolkit_testing {
namespace {

// SetAtlas takes a plain engine::Object, so a named object without texture or sprites is enough.
// The draw call reports the object as its material and the render record reports its name.
class NamedAsset : public engine::Object {
public:
    explicit NamedAsset(std::string name) : Object(std::move(name)) {}
};

class DrawCallTest : public UIFixture {
protected:
    toolkit::UISprite* Sprite(const std::string& name, toolkit::UIPanel* owner, int depth,
                              engine::Object* atlas) {
        auto* s = AddObject(name, owner->transform())->AddComponent<toolkit::UISprite>();
        s->SetDepth(depth);
        s->SetAtlas(atlas);
        return s;
    }
    NamedAsset atlasA{"AtlasA"}, atlasB{"AtlasB"};
};

TEST_F(DrawCallTest, PanelsByDepthWidgetsByDepthAndSharedMaterialsBatch) {
    auto* front = AddObject("Front", root->transform())->AddComponent<toolkit::UIPanel>();
    front->SetDepth(5);
    // Created in the order 3, 1, 2, so the expected order can only come from the depths.
    auto* s3 = Sprite("S3", panel, 3, &atlasB);
    auto* s1 = Sprite("S1", panel, 1, &atlasA);
    auto* s2 = Sprite("S2", panel, 2, &atlasA);
    // Shares its atlas with S1 and S2 but belongs to another panel, so it must not join their
    // batch.
    auto* f1 = Sprite("F1", front, 0, &atlasA);
    // If inactive widgets counted, this one would join the first batch and raise its vertex count
    // from 8 to 12.
    Sprite("Hidden", panel, 2, &atlasA)->gameObject()->SetActive(false);
    auto calls = toolkit::UIDrawCalls::Build();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].panel.get(), panel);
    EXPECT_EQ(calls[0].widgets, (std::vector<toolkit::UIWidget*>{s1, s2}));
    EXPECT_EQ(calls[0].material.get(), &atlasA);
    // Two sprites of four vertices each.
    EXPECT_EQ(calls[0].vertexCount, 8);
    EXPECT_EQ(calls[1].widgets, (std::vector<toolkit::UIWidget*>{s3}));
    EXPECT_EQ(calls[2].widgets, (std::vector<toolkit::UIWidget*>{f1}));
    // The queues rise by one for each call from 3000, which keeps the calls in order when they are
    // drawn.
    EXPECT_EQ(calls[0].renderQueue, 3000);
    EXPECT_EQ(calls[1].renderQueue, 3001);
    EXPECT_EQ(calls[2].renderQueue, 3002);
}

TEST_F(DrawCallTest, CameraPassesRecordToolkitDrawCalls) {
    auto* sprite = Sprite("Icon", panel, 0, &atlasA);
    sprite->SetDimensions(20, 20);
    auto* label = AddObject("Label", panel->transform())->AddComponent<toolkit::UILabel>();
    label->SetText("ok");
    label->SetDepth(1);
    // Forgets earlier frames, so last() below is the frame of this step.
    engine::RenderRecord::Clear();
    player->Step(0.1);
    const auto* frame = engine::RenderRecord::last();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->passes.size(), 1u);
    const auto& draws = frame->passes[0].draws;
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].kind, engine::DrawKind::Toolkit);
    EXPECT_EQ(draws[0].objectName, "Panel");
    EXPECT_EQ(draws[0].materialName, "AtlasA");
    EXPECT_EQ(draws[0].parts, (std::vector<std::int32_t>{sprite->GetInstanceID()}));
    EXPECT_EQ(draws[1].parts, (std::vector<std::int32_t>{label->GetInstanceID()}));
    // Two characters, "ok", at four vertices each.
    EXPECT_EQ(draws[1].vertexCount, 8);

    // Off the culling mask, or out of view, nothing is drawn.
    sprite->transform()->SetLocalPosition({5000, 0, 0});
    // With the label inactive, only the sprite's position decides whether the list is empty.
    label->gameObject()->SetActive(false);
    player->Step(0.1);
    EXPECT_TRUE(engine::RenderRecord::last()->passes[0].draws.empty());
    sprite->transform()->SetLocalPosition({0, 0, 0});
    // A mask of 1 admits layer 0 alone. The sprite is back in view, so an empty list here is the
    // mask's doing.
    camera->SetCullingMask(1);
    player->Step(0.1);
    EXPECT_TRUE(engine::RenderRecord::last()->passes[0].draws.empty());
}

}  // namespace
}  // namespace toolkit_testing
