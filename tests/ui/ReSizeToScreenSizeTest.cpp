// The screen-size components: a widget stretched to the screen in interface units when it
// wakes, each axis on its switch; the interface-size twin leaves the widget alone.

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UISprite.h"
#include "ui/ReSizeToScreenSize.h"

namespace ui_testing {
namespace {

// Stands each case on a 1080 × 2340 screen under a root of manual height 1334, so one interface
// unit is 2340 / 1334, about 1.754 pixels. The cases wake a resizer through Woken and read the
// sprite straight afterwards, with no frame run in between.
class ReSizeToScreenSizeTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Screen::SetSize(1080, 2340);
        auto* root = engine::GameObject::Create("UIRoot")->AddComponent<toolkit::UIRoot>();
        root->SetManualHeight(1334);
    }

    // A sprite of 10 × 10 whose component wakes with the given switches.
    template <class Resizer>
    toolkit::UISprite* Woken(bool width, bool height) {
        auto* go = engine::GameObject::Create("Background");
        // The object stays off while it is put together, so the component wakes at the last
        // SetActive, once the sprite has its size and both switches are set. On an active object
        // it would wake inside AddComponent and miss them.
        go->SetActive(false);
        auto* sprite = go->AddComponent<toolkit::UISprite>();
        sprite->SetWidth(10);
        sprite->SetHeight(10);
        auto* resizer = go->AddComponent<Resizer>();
        resizer->resizeWidth = width;
        resizer->resizeHeight = height;
        go->SetActive(true);
        return sprite;
    }
};

TEST_F(ReSizeToScreenSizeTest, TheWidgetTakesTheScreenInInterfaceUnitsOnEachChosenAxis) {
    const struct {
        bool width, height;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {true, true, 616, 1334},  // ceil(1080 × 1334 / 2340) = ceil(615.7)
        {true, false, 616, 10},
        {false, true, 10, 1334},
        {false, false, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.height);
        toolkit::UISprite* sprite = Woken<ReSizeToScreenSize>(c.width, c.height);
        EXPECT_EQ(sprite->width(), c.expectedWidth);
        EXPECT_EQ(sprite->height(), c.expectedHeight);
        EXPECT_EQ(sprite->GetComponent<ReSizeToScreenSize>()->widget.get(), sprite);
    }
}

TEST_F(ReSizeToScreenSizeTest, TheInterfaceSizeTwinAndAnObjectWithoutAWidgetChangeNothing) {
    toolkit::UISprite* sprite = Woken<ReSizeToUISize>(true, true);
    EXPECT_EQ(sprite->width(), 10);
    EXPECT_EQ(sprite->height(), 10);
    // This object is active from the start, so the component wakes as it is added and finds no
    // widget to hold.
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<ReSizeToScreenSize>();
    EXPECT_EQ(bare->widget.get(), nullptr);
}

TEST_F(ReSizeToScreenSizeTest, WithoutAnInterfaceRootTheScreenPixelsAreTaken) {
    // The root must be gone before the component wakes, and a deferred Destroy could still leave
    // it to be found. With no root to scale by, 1080 and 2340 arrive unchanged.
    engine::Object::DestroyImmediate(toolkit::UIRoot::Find()->gameObject());
    toolkit::UISprite* sprite = Woken<ReSizeToScreenSize>(true, true);
    EXPECT_EQ(sprite->width(), 1080);
    EXPECT_EQ(sprite->height(), 2340);
}

}  // namespace
}  // namespace ui_testing
