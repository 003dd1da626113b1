// Start-up interface objects: GetUI under the 2D interface camera, the missing asset, the top
// level without a camera, child lookup, and the start-up bundle with the built-in resources.

#include "engine/AssetBundle.h"
#include "engine/TextAsset.h"
#include "engine/audio/AudioClip.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/text/UILabel.h"
#include "ui/LoadingPanel.h"
#include "ui/SplashPanelHelper.h"

namespace ui_testing {
namespace {

// Each test leaves through Dispose, because the helper keeps its start-up bundle in static state
// that would otherwise carry over into the next test.
class SplashPanelHelperTest : public UiFixture {
protected:
    void TearDown() override {
        // Runs before the base teardown, also after tests that never called Init and after the
        // bundle test, which has already disposed once; a repeated or idle Dispose must therefore
        // stay harmless.
        SplashPanelHelper::Dispose();
        UiFixture::TearDown();
    }
};

TEST_F(SplashPanelHelperTest, GetUIPutsTheInstanceUnderTheInterfaceCameraWithAnIdentityPose) {
    InstallPanelBundle();
    AddCamera("Main Camera", "MainCamera");
    // Carries the wanted tag but is disabled, and is added before the enabled one, so a lookup by
    // tag alone could pick it.
    AddCamera("Sleeping", "UICamera2D", /*enabled=*/false);
    engine::Camera* ui = AddCamera("UICamera", "UICamera2D");
    engine::Transform* layer = ui->transform();
    // The layer gets a pose far from identity so that the local checks below mean something: a
    // panel that kept its world pose on parenting would show a non-zero local position and a scale
    // other than one.
    layer->SetPosition({5, 6, 7});
    layer->SetLocalEulerAngles({0, 30, 0});
    layer->SetLocalScale({2, 2, 2});
    EXPECT_EQ(SplashPanelHelper::uiLayer2D(), layer);

    // Asked for in mixed case, while the reference is counted under the lower-case path.
    engine::GameObject* panel = SplashPanelHelper::GetUI("MAIN/UI_LoadPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->GetComponent<LoadingPanel>(), nullptr);
    engine::Transform* t = panel->transform();
    EXPECT_EQ(t->parent(), layer);
    EXPECT_EQ(t->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(t->localRotation(), engine::Quaternion::identity());
    EXPECT_EQ(t->localScale(), engine::Vector3::one());
    // The instance's asset path holds the reference the load took.
    EXPECT_EQ(Cite("main/ui_loadpanel"), 1);

    // Searched on every call: with the camera gone the next instance stays at the top level.
    engine::Object::Destroy(ui->gameObject());
    // Destroy takes effect with the frame, so the lookup can only come up empty after it.
    Frame();
    EXPECT_EQ(SplashPanelHelper::uiLayer2D(), nullptr);
    engine::GameObject* second = SplashPanelHelper::GetUI("MAIN/UI_LoadPanel");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform()->parent(), nullptr);
    // The count goes from 1 to 2: every GetUI takes a reference of its own, and destroying the
    // camera above the first panel gave none back.
    EXPECT_EQ(Cite("main/ui_loadpanel"), 2);
}

// The declared static layer is neither read nor filled by the lookup, and never dangles.
TEST_F(SplashPanelHelperTest, TheDeclaredLayerFieldPlaysNoPartInTheLookup) {
    EXPECT_FALSE(SplashPanelHelper::_uiLayer2D);
    engine::Transform* layer = AddCamera("UICamera", "UICamera2D")->transform();
    EXPECT_EQ(SplashPanelHelper::uiLayer2D(), layer);
    EXPECT_FALSE(SplashPanelHelper::_uiLayer2D) << "not filled by the lookup";

    auto* elsewhere = engine::GameObject::Create("Elsewhere");
    // Points the field at a different live object, so a lookup that consulted it would return the
    // wrong transform.
    SplashPanelHelper::_uiLayer2D = elsewhere->transform();
    EXPECT_EQ(SplashPanelHelper::uiLayer2D(), layer) << "not read by it";
    // Destroyed at once, so the handle can be checked without running a frame.
    engine::Object::DestroyImmediate(elsewhere);
    EXPECT_FALSE(SplashPanelHelper::_uiLayer2D) << "a weak handle";
    SplashPanelHelper::_uiLayer2D = nullptr;
}

TEST_F(SplashPanelHelperTest, AMissingAssetIsLoggedWithItsPathAndAnswersNone) {
    // With the camera in place, the missing asset is the only reason left for a null answer.
    AddCamera("UICamera", "UICamera2D");
    EXPECT_EQ(SplashPanelHelper::GetUI("MAIN/UI_Missing"), nullptr);
    // The message carries the path as the caller wrote it, not in lower case, and is logged once
    // for the one call.
    EXPECT_EQ(Errors("MAIN/UI_Missing找不到文件"), 1u);
    EXPECT_EQ(Cite("main/ui_missing"), 0);
}

TEST_F(SplashPanelHelperTest, DestroyUIDestroysTheObject) {
    InstallPanelBundle();
    // Held as a handle rather than a raw pointer, since it is still asked after the object is
    // gone.
    engine::Handle<engine::GameObject> panel = SplashPanelHelper::GetUI("MAIN/UI_LoadPanel");
    ASSERT_TRUE(panel);
    SplashPanelHelper::DestroyUI(panel.get());
    Frame();
    EXPECT_FALSE(panel);
}

TEST_F(SplashPanelHelperTest, GetChildByNameTakesTheFirstDirectChildOfThatNameWithTheComponent) {
    auto* parent = engine::GameObject::Create("Alert");
    // Three children share the name: this one has the name but no label and must be passed over,
    // the second is the answer, and the third would win only if the search ran on to the last
    // match.
    engine::GameObject::Create("txtContent", parent->transform());  // no label
    auto* label = engine::GameObject::Create("txtContent", parent->transform())
                      ->AddComponent<toolkit::UILabel>();
    engine::GameObject::Create("txtContent", parent->transform())->AddComponent<toolkit::UILabel>();
    auto* deep = engine::GameObject::Create("inner", parent->transform());
    // Has both the name and the component asked for below, so only its depth, a grandchild of the
    // parent, keeps it from being found.
    engine::GameObject::Create("btnOK", deep->transform())->AddComponent<toolkit::UILabel>();

    EXPECT_EQ(SplashPanelHelper::GetChildByName<toolkit::UILabel>(parent, "txtContent"), label);
    EXPECT_EQ(SplashPanelHelper::GetChildByName<toolkit::UILabel>(parent, "btnOK"), nullptr);
    EXPECT_EQ(SplashPanelHelper::GetChildByName<toolkit::UILabel>(nullptr, "txtContent"), nullptr);
}

TEST_F(SplashPanelHelperTest, StartUpAssetsComeFromTheBundleFirstThenTheBuiltInResources) {
    // Alert exists here and in the bundle with different tags, which tell the source of an
    // instance; Help exists only here and so shows the fallback for each asset.
    dir.Write("app/Resources/MAIN/Alert.template.json",
              R"({"objects": [{"name": "Alert", "tag": "FromResources"}]})");
    dir.Write("app/Resources/MAIN/Help.template.json", R"({"objects": [{"name": "Help"}]})");
    dir.Write("app/Resources/MAIN/click.audioClip.json", R"({"length": 0.5})");
    dir.Write("app/Resources/MAIN/tips.txt", "hold on");

    // No Init has run yet, so this and the lookups below must be served by the built-in resources,
    // by bare name without the MAIN folder or an extension.
    engine::GameObject* alert = SplashPanelHelper::Get("Alert");
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), "FromResources");
    EXPECT_EQ(alert->transform()->parent(), nullptr);
    ASSERT_NE(SplashPanelHelper::GetAudio("click"), nullptr);
    EXPECT_FLOAT_EQ(SplashPanelHelper::GetAudio("click")->length(), 0.5f);
    ASSERT_NE(SplashPanelHelper::GetTextAsset("tips"), nullptr);
    EXPECT_EQ(SplashPanelHelper::GetTextAsset("tips")->text(), "hold on");
    // A name found in neither place gives null.
    EXPECT_EQ(SplashPanelHelper::Get("Nothing"), nullptr);

    auto bundle = engine::AssetBundle::LoadFromFile(kStartUpBundle);
    ASSERT_TRUE(bundle);
    // From here the bundle is asked first; the Alert lookup made before does not pin the old
    // answer.
    SplashPanelHelper::Init(bundle);
    EXPECT_EQ(SplashPanelHelper::Get("Alert")->tag(), "FromBundle");
    EXPECT_EQ(SplashPanelHelper::Get("Help")->name(), "Help(Clone)");  // not in the bundle

    // Dispose unloads the bundle it was given, which the local variable can still report, and the
    // next Alert comes from the resources again.
    SplashPanelHelper::Dispose();
    EXPECT_FALSE(bundle->isLoaded());
    EXPECT_EQ(SplashPanelHelper::Get("Alert")->tag(), "FromResources");
}

}  // namespace
}  // namespace ui_testing
