// The front end's loading panel: opening "MAIN/UI_LoadPanel", driving it through the contract,
// and closing it, which destroys the object and gives the asset's reference back.

#include "engine/ObjectTemplate.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/controls/UISlider.h"
#include "toolkit/text/UILabel.h"
#include "ui/LoadPanelView.h"

namespace ui_testing {
namespace {

using State = Core::VersionMgr::UpdateState;
// Follows the loading panel from opening to release, mostly through the ILoadPanel contract. Open
// loads the asset, takes one reference on it and places the new object under the camera; the
// setters forward to the LoadingPanel component. Closing the view, or just dropping it, gives the
// reference back at once, while the object itself goes in the next frame. The tests therefore read
// Cite straight away but check object handles after Frame. This key is in lower case although the
// panel is opened under a mixed-case path.
constexpr const char* kPath = "main/ui_loadpanel";

class LoadPanelViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The opened panel is parented to the object of this name, so it has to exist before Open.
        AddCamera("UICamera", "UICamera2D");
    }
};

TEST_F(LoadPanelViewTest, TheFrontEndDrivesThePanelThroughTheContract) {
    InstallPanelBundle();
    std::unique_ptr<Core::ILoadPanel> opened = LoadPanelView::Open();
    ASSERT_NE(opened, nullptr);
    // The static cast is unchecked and relies on LoadPanelView::Open returning its own type behind
    // the contract.
    auto& view = static_cast<LoadPanelView&>(*opened);
    LoadingPanel* panel = view.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(view.panelObject()->transform()->parent(),
              engine::GameObject::Find("UICamera")->transform());

    view.SetNormalLoader(true);
    EXPECT_FALSE(panel->stateDes->gameObject()->activeSelf());
    // The switch hides the labels, so it is turned off before the state and text checks.
    view.SetNormalLoader(false);
    view.SetState(State::deCodeApp);
    EXPECT_FALSE(panel->version->gameObject()->activeSelf());
    view.SetLoading("解压资源");
    view.SetVersion("1.0.1", "1.0.3");
    view.SetSliderValue(0.05f);
    EXPECT_EQ(panel->stateDes->text(), "解压资源");
    EXPECT_EQ(panel->newVersion->text(), "1.0.3");
    EXPECT_FLOAT_EQ(panel->_slider->value(), 0.05f);
    // The sprite fades in over the first tenth of the slider: 0.05 / 0.1 = 0.5.
    EXPECT_FLOAT_EQ(panel->_highSprite->alpha(), 0.5f);
}

TEST_F(LoadPanelViewTest, CloseDestroysThePanelAndGivesItsReferenceBack) {
    InstallPanelBundle();
    // Someone else holds the asset already: the count comes back to theirs.
    ASSERT_NE(Core::AssetMgr::instance().GetAsset<engine::ObjectTemplate>(kPath), nullptr);
    ASSERT_EQ(Cite(kPath), 1);

    auto view = LoadPanelView::Open();
    ASSERT_NE(view, nullptr);
    engine::Handle<engine::GameObject> object = static_cast<LoadPanelView&>(*view).panelObject();
    EXPECT_EQ(Cite(kPath), 2);
    view->Close();
    // The count drops inside Close, without waiting for the frame that destroys the object.
    EXPECT_EQ(Cite(kPath), 1);
    Frame();
    EXPECT_FALSE(object);
    // A second subtraction would take away the reference the test itself holds and leave 0.
    view->Close();  // once only
    EXPECT_EQ(Cite(kPath), 1);
    view->SetSliderValue(0.5f);  // a closed panel ignores the contract

    // Alone, the last reference takes the entry with it; a panel can be opened again.
    Core::AssetMgr::instance().UnLoadAsset(kPath, true, 1);
    auto again = LoadPanelView::Open();
    ASSERT_NE(again, nullptr);
    again->Close();
    // The entry leaves the manager as soon as its last reference goes, with no frame between.
    EXPECT_EQ(Core::AssetMgr::instance().Find(kPath), nullptr);
}

TEST_F(LoadPanelViewTest, ADroppedViewStillReleasesItsPanel) {
    InstallPanelBundle();
    engine::Handle<engine::GameObject> object;
    {
        // The view goes out of scope without Close, so its destructor has to do the release.
        auto view = LoadPanelView::Open();
        ASSERT_NE(view, nullptr);
        object = static_cast<LoadPanelView&>(*view).panelObject();
    }
    EXPECT_EQ(Cite(kPath), 0);
    Frame();
    EXPECT_FALSE(object);
}

TEST_F(LoadPanelViewTest, APanelDestroyedElsewhereTurnsTheContractIntoNothing) {
    InstallPanelBundle();
    auto view = LoadPanelView::Open();
    ASSERT_NE(view, nullptr);
    // The object dies without the view being told. The calls below must notice that, and Close
    // must still return the asset's reference.
    engine::Object::Destroy(static_cast<LoadPanelView&>(*view).panelObject());
    Frame();
    view->SetState(State::preload);
    view->SetLoading("x");
    view->SetSliderValue(1);
    view->Close();
    EXPECT_EQ(Cite(kPath), 0);
}

TEST_F(LoadPanelViewTest, AMissingAssetOpensNothing) {
    EXPECT_EQ(LoadPanelView::Open(), nullptr);
    EXPECT_EQ(Errors("MAIN/UI_LoadPanel找不到文件"), 1u);
}

TEST_F(LoadPanelViewTest, AnObjectWithoutLoadingPanelIsRefusedAndReleased) {
    // The asset loads but lacks the component, so Open has already taken a reference and made an
    // object that it must undo.
    InstallPanelBundle(kBarePanelBundle);
    EXPECT_EQ(LoadPanelView::Open(), nullptr);
    EXPECT_EQ(Errors("has no LoadingPanel"), 1u);
    EXPECT_EQ(Cite(kPath), 0);
    Frame();
    // The object is looked for under the camera and at the root, so one left behind before or
    // after parenting would be found.
    EXPECT_EQ(engine::GameObject::Find("UICamera/UI_LoadPanel(Clone)"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("UI_LoadPanel(Clone)"), nullptr);
}

}  // namespace
}  // namespace ui_testing
