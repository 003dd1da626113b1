// Labels with inline symbols as a camera draws them: the recorded frame holds the label's call
// and the symbol sprites' call, and each drawn sprite sits over a hidden placeholder run of
// the drawn label (never over placeholder-like text the label held already).

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRecord.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UIPanel.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"
#include "toolkit/text/UILabel.h"
#include "ui/SymbolLabel.h"

namespace ui_testing {
namespace {

struct Box {
    float x0, y0, x1, y1;
    engine::Vector2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

class SymbolLabelDrawTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Screen::SetSize(1280, 720);
        auto* root = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
        auto* cameraObject = engine::GameObject::Create("Camera", root->transform());
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(1);
        camera->SetNearClipPlane(-10);
        camera->SetFarClipPlane(10);
        camera->SetCullingMask(~0);
        panel = engine::GameObject::Create("Panel", root->transform())
                    ->AddComponent<toolkit::UIPanel>();
        atlas = engine::Asset::Make<toolkit::UIAtlas>("Emoji");
        for (const char* name : {"01", "05"})
            atlas->AddSprite({name, {0, 0, 32, 32}});
        auto* go = engine::GameObject::Create("Chat", panel->transform());
        go->transform()->SetLocalPosition({-100, 40, 0});
        label = go->AddComponent<toolkit::UILabel>();
        toolkit::FontDescription font;
        font.advances[U'*'] = 10;
        label->SetFontDescription(font);
        label->SetDimensions(160, 120);
        label->SetDepth(4);
        symbols = go->AddComponent<SymbolLabel>();
        symbols->atlas = atlas;
    }

    // The drawn label's hidden glyphs (alpha 0: the placeholders), merged into one box per
    // run of neighbouring cells on a line, in world space.
    std::vector<Box> HiddenRuns() const {
        toolkit::UIGeometry g;
        label->BuildGeometry(g);
        const engine::Matrix4x4 m = label->transform()->localToWorldMatrix();
        std::vector<Box> runs;
        bool open = false;
        for (std::size_t q = 0; q < g.quadCount(); ++q) {
            if (g.cols[4 * q].a != 0) {
                open = false;
                continue;
            }
            const engine::Vector3 a = m.MultiplyPoint3x4(g.verts[4 * q]);
            const engine::Vector3 c = m.MultiplyPoint3x4(g.verts[4 * q + 2]);
            Box cell{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x),
                     std::max(a.y, c.y)};
            if (open && cell.y0 == runs.back().y0 && cell.x0 >= runs.back().x0) {
                runs.back().x1 = cell.x1;
            } else {
                runs.push_back(cell);
                open = true;
            }
        }
        return runs;
    }
    // The first cell of each hidden run: the character a symbol is placed on.
    std::vector<Box> FirstHiddenCells() const {
        toolkit::UIGeometry g;
        label->BuildGeometry(g);
        const engine::Matrix4x4 m = label->transform()->localToWorldMatrix();
        std::vector<Box> cells;
        bool previousHidden = false;
        for (std::size_t q = 0; q < g.quadCount(); ++q) {
            const bool hidden = g.cols[4 * q].a == 0;
            if (hidden && !previousHidden) {
                const engine::Vector3 a = m.MultiplyPoint3x4(g.verts[4 * q]);
                const engine::Vector3 c = m.MultiplyPoint3x4(g.verts[4 * q + 2]);
                cells.push_back({a.x, a.y, c.x, c.y});
            }
            previousHidden = hidden;
        }
        return cells;
    }
    static Box WorldBox(const toolkit::UIWidget& w) {
        const auto corners = w.worldCorners();
        return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
    }
    const engine::DrawRecord* DrawHolding(std::int32_t id) const {
        const engine::FrameRecord* frame = engine::RenderRecord::last();
        if (!frame || frame->passes.empty())
            return nullptr;
        for (const engine::DrawRecord& d : frame->passes[0].draws)
            if (std::find(d.parts.begin(), d.parts.end(), id) != d.parts.end())
                return &d;
        return nullptr;
    }

    engine::Camera* camera = nullptr;
    toolkit::UIPanel* panel = nullptr;
    toolkit::UIAtlas* atlas = nullptr;
    toolkit::UILabel* label = nullptr;
    SymbolLabel* symbols = nullptr;
};

TEST_F(SymbolLabelDrawTest, DrawnSpritesCoverTheInsertedPlaceholdersOnly) {
    // Visible "=*" text before the tokens, a token naming no sprite, and a line long enough
    // that the second symbol's line wraps and gets room above it.
    label->SetText("=* hi #05# and #77# then more words #01#");
    ASSERT_TRUE(symbols->UpdateLabel());
    ASSERT_EQ(symbols->symbols.size(), 2u);
    engine::RenderRecord::Clear();
    Frame();

    const engine::DrawRecord* text = DrawHolding(label->GetInstanceID());
    ASSERT_NE(text, nullptr) << "the label was drawn";
    const engine::DrawRecord* pictures = DrawHolding(symbols->symbols[0].sprite->GetInstanceID());
    ASSERT_NE(pictures, nullptr) << "the symbols were drawn";
    EXPECT_EQ(pictures->materialName, "Emoji");
    EXPECT_GT(pictures->renderQueue, text->renderQueue) << "symbols draw over the text";
    std::vector<std::int32_t> spriteIds;
    for (const auto& s : symbols->symbols)
        spriteIds.push_back(s.sprite->GetInstanceID());
    EXPECT_EQ(pictures->parts, spriteIds);

    const std::vector<Box> runs = HiddenRuns();
    const std::vector<Box> firsts = FirstHiddenCells();
    ASSERT_EQ(runs.size(), 2u) << "one hidden run per placed symbol, none for the visible =*";
    ASSERT_EQ(firsts.size(), 2u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const toolkit::UISprite& sprite = *symbols->symbols[i].sprite.get();
        const Box drawn = WorldBox(sprite);
        // The sprite is centred on the run's first character and spans the run's width.
        EXPECT_NEAR(drawn.centre().x, firsts[i].centre().x, 1e-4) << i;
        EXPECT_NEAR(drawn.centre().y, firsts[i].centre().y, 1e-4) << i;
        EXPECT_LT(drawn.x0, runs[i].x1) << i;
        EXPECT_GT(drawn.x1, runs[i].x0) << i;
        EXPECT_EQ(sprite.spriteName(), i == 0 ? "05" : "01");
    }
    // The missing sprite's token stays readable and nothing is drawn over it.
    EXPECT_NE(label->text().find("#77#"), std::string::npos);
    EXPECT_GT(runs[0].y0, runs[1].y0) << "the later symbol sits on a lower line";
}

}  // namespace
}  // namespace ui_testing
