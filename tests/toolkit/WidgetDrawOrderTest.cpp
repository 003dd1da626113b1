// What effects ordered against the interface read from a widget: the draw call that drew it
// in the last rendered frame, and its rect parent.

#include <gtest/gtest.h>

#include "tests/toolkit/UIFixture.h"
#include "toolkit/text/UILabel.h"

namespace toolkit_testing {
namespace {

class NamedAsset : public engine::Object {
public:
    explicit NamedAsset(std::string name) : Object(std::move(name)) {}
};

class WidgetDrawOrderTest : public UIFixture {
protected:
    toolkit::UISprite* Sprite(const std::string& name, engine::Transform* parent, int depth,
                              engine::Object* atlas) {
        auto* s = AddObject(name, parent)->AddComponent<toolkit::UISprite>();
        s->SetDepth(depth);
        s->SetAtlas(atlas);
        return s;
    }
    NamedAsset atlasA{"AtlasA"}, atlasB{"AtlasB"};
};

TEST_F(WidgetDrawOrderTest, AWidgetKnowsTheCallThatDrewItFromTheLastRenderedFrame) {
    auto* a = Sprite("A", panel->transform(), 0, &atlasA);
    auto* b = Sprite("B", panel->transform(), 1, &atlasB);
    EXPECT_EQ(a->drawCall(), nullptr) << "none until drawn";
    player->Step(0.1);
    ASSERT_NE(a->drawCall(), nullptr);
    ASSERT_NE(b->drawCall(), nullptr);
    EXPECT_EQ(a->drawCall()->renderQueue, 3000);
    EXPECT_EQ(b->drawCall()->renderQueue, 3001);
    EXPECT_EQ(b->drawCall()->material.get(), &atlasB);
    EXPECT_EQ(a->drawCall()->panel.get(), panel);
    EXPECT_TRUE(a->drawCall()->widgets.empty()) << "the kept call holds no widget pointers";

    // The queue moves with the panel's starting queue on the next rendered frame.
    panel->SetStartingRenderQueue(3005);
    EXPECT_EQ(a->drawCall()->renderQueue, 3000);
    player->Step(0.1);
    EXPECT_EQ(a->drawCall()->renderQueue, 3005);

    // A widget left out of a frame has no call; its neighbour's call outlives it safely.
    const toolkit::UIDrawCall* kept = b->drawCall();
    a->gameObject()->SetActive(false);
    engine::Object::DestroyImmediate(b->gameObject());
    player->Step(0.1);
    EXPECT_EQ(a->drawCall(), nullptr);
    (void)kept;
}

TEST_F(WidgetDrawOrderTest, TheRectParentIsTheNearestWidgetOrPanelAbove) {
    auto* group = Sprite("Group", panel->transform(), 0, &atlasA);
    auto* plain = AddObject("Plain", group->transform());
    auto* leaf = Sprite("Leaf", plain->transform(), 1, &atlasA);
    EXPECT_EQ(leaf->rectParent(), group) << "plain objects are passed over";
    EXPECT_EQ(group->rectParent(), panel);
    group->gameObject()->SetActive(false);
    EXPECT_EQ(leaf->rectParent(), group) << "inactive ones count";

    auto* loose = engine::GameObject::Create("Loose")->AddComponent<toolkit::UISprite>();
    EXPECT_EQ(loose->rectParent(), nullptr);
    auto* self = AddObject("Self", panel->transform());
    self->AddComponent<toolkit::UIPanel>();
    auto* onPanel = self->AddComponent<toolkit::UISprite>();
    EXPECT_EQ(onPanel->rectParent(), panel) << "its own object is not searched";
}

}  // namespace
}  // namespace toolkit_testing
