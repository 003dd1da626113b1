// The update panel's contract, on the panel built from the packed template "MAIN/UI_LoadPanel":
// its references from template data, the slider rule, the state rules, the normal-loader
// switch, the texts and the references cleared when it is destroyed.

#include <cmath>
#include <string>

#include "delivery/VersionMgr.h"
#include "engine/Quaternion.h"
#include "engine/ScriptedUrlTransport.h"
#include "engine/UrlRequest.h"
#include "tests/ui/UiFixture.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"
#include "toolkit/controls/UISlider.h"
#include "toolkit/text/UILabel.h"
#include "ui/LoadLuaPanel.h"
#include "ui/LoadingPanel.h"
#include "ui/PolygonClipFill.h"
#include "ui/SplashPanelHelper.h"

namespace ui_testing {
namespace {

using State = Core::VersionMgr::UpdateState;

// Checks the LoadingPanel component on an instance built from the packed template, with this
// helper answering whether a part exists and has its own active flag set. SetUp installs the
// bundle first, as SplashPanelHelper::GetUI builds the panel from it. State changes and the
// normal-loader switch act by turning parts on and off, and preload also depends on the deliver
// state of the process-wide VersionMgr. The later tests cover destruction, a panel with no
// references and the script loading bar.
bool Shown(const engine::Component* part) {
    return part && part->gameObject()->activeSelf();
}

class LoadingPanelTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        InstallPanelBundle();
        object = SplashPanelHelper::GetUI("MAIN/UI_LoadPanel");
        ASSERT_NE(object, nullptr);
        panel = object->GetComponent<LoadingPanel>();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override {
        // The update machine and its links outlive the fixture, so a deliver state of 1 would
        // otherwise leak into the next test.
        Core::VersionMgr::instance().Clear();
        Core::VersionMgr::links() = {};
        UiFixture::TearDown();
    }

    // Runs the publisher's deliver check on the process's update machine with the answer 1.
    void CheckDeliverStateOne() {
        auto net = std::make_shared<engine::ScriptedUrlTransport>();
        engine::ScriptedAnswer answer;
        answer.body = R"({"s":1})";
        net->Answer("http://publisher.test/server/isDeliver", answer);
        // The scripted transport and the host link are both in place before StartUpdate, so the
        // request is answered locally.
        engine::UrlRequest::SetTransport(net);
        Core::VersionMgr::links().deliverHost = [] {
            return std::string("http://publisher.test/");
        };
        auto& machine = Core::VersionMgr::instance();
        machine.StartUpdate({}, {}, {}, {}, true, {}, {});
        // The answer arrives over several frames and Step lets the machine take it in. The loop
        // stops once the state is 1, or after ten rounds so that a missing answer cannot hang the
        // test.
        for (int i = 0; i < 10 && machine.GetDeliverState() != 1; ++i) {
            Frame();
            machine.Step();
        }
        ASSERT_EQ(machine.GetDeliverState(), 1);
    }

    engine::GameObject* object = nullptr;
    LoadingPanel* panel = nullptr;
};

TEST_F(LoadingPanelTest, TemplateDataSetsEveryReferenceInsideTheInstance) {
    engine::Transform* t = object->transform();
    // Comparing with the parts found below this object shows that the references point into the
    // new instance and not back into the template.
    EXPECT_EQ(panel->_slider.get(), t->Find("Slider")->GetComponent<toolkit::UISlider>());
    EXPECT_EQ(panel->_highLight.get(), t->Find("Slider/HighLight"));
    EXPECT_EQ(panel->_highSprite.get(),
              t->Find("Slider/HighLight")->GetComponent<toolkit::UISprite>());
    EXPECT_EQ(panel->version.get(), t->Find("lblVersion")->GetComponent<toolkit::UILabel>());
    EXPECT_EQ(panel->newVersion.get(), t->Find("lblNewVersion")->GetComponent<toolkit::UILabel>());
    EXPECT_EQ(panel->stateDes.get(), t->Find("lblState")->GetComponent<toolkit::UILabel>());
    EXPECT_EQ(panel->bg.get(), t->Find("bg")->GetComponent<toolkit::UITexture>());
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "LoadingPanel"), 0u);

    // The highlight is a round polygon sprite from the same data.
    toolkit::UIGeometry g;
    panel->_highSprite->BuildGeometry(g);
    EXPECT_EQ(g.quadCount(), 64u);
}

// One row of the slider rule: the value set, the sprite alpha expected and the highlight's
// rotation about z. Alpha is ten times the value up to 1, and the angle is -360 times the value,
// so 0.05 gives 0.5 and -18 degrees.
struct SliderCase {
    float value;
    float alpha;
    float degrees;
};

TEST_F(LoadingPanelTest, SliderValueTurnsTheHighlightAndFadesItsSpriteOverTheFirstTenth) {
    const SliderCase cases[] = {
        {0.05f, 0.5f, -18}, {0.1f, 1, -36},  // 0.1f is above 0.1 in double precision
        {0.5f, 1, -180},    {0.0f, 0, 0},   {1, 1, -360},
    };
    // All cases run on one panel, and 0 comes after 0.5, so alpha has to go back down as well as
    // up.
    for (const SliderCase& c : cases) {
        panel->SetSliderValue(c.value);
        EXPECT_FLOAT_EQ(panel->_slider->value(), c.value) << c.value;
        EXPECT_FLOAT_EQ(panel->_highSprite->alpha(), c.alpha) << c.value;
        EXPECT_TRUE(engine::Quaternion::ApproxEqual(
            panel->_highLight->localRotation(), engine::Quaternion::Euler(0, 0, c.degrees), 1e-4f))
            << c.value;
    }
}

TEST_F(LoadingPanelTest, PreloadHidesTheSliderOnlyWhileTheDeliverStateIsOne) {
    // Preload alone does not hide the slider; the deliver state is still unset here.
    panel->SetState(State::preload);  // no deliver check yet
    EXPECT_TRUE(Shown(panel->_slider.get()));

    CheckDeliverStateOne();
    panel->SetState(State::preload);
    EXPECT_FALSE(Shown(panel->_slider.get()));
    EXPECT_TRUE(Shown(panel->version.get()));
    EXPECT_TRUE(Shown(panel->newVersion.get()));

    // The deliver state is still 1, so it is the change of state that brings the slider back.
    panel->SetState(State::check);
    EXPECT_TRUE(Shown(panel->_slider.get()));
}

TEST_F(LoadingPanelTest, ExtractionHidesBothVersionLabelsAndShowsTheSlider) {
    // The slider is switched off first, so that its being shown afterwards is the work of
    // SetState.
    panel->_slider->gameObject()->SetActive(false);
    panel->SetState(State::deCodeApp);
    EXPECT_FALSE(Shown(panel->version.get()));
    EXPECT_FALSE(Shown(panel->newVersion.get()));
    EXPECT_TRUE(Shown(panel->_slider.get()));
    EXPECT_TRUE(Shown(panel->stateDes.get()));

    // Leaving extraction has to restore the labels it hid.
    panel->SetState(State::load);
    EXPECT_TRUE(Shown(panel->version.get()));
    EXPECT_TRUE(Shown(panel->newVersion.get()));
}

TEST_F(LoadingPanelTest, TheNormalLoaderSwitchHidesAndShowsTheLabels) {
    panel->SetIsNormalLoader(true);
    EXPECT_FALSE(Shown(panel->version.get()));
    EXPECT_FALSE(Shown(panel->newVersion.get()));
    EXPECT_FALSE(Shown(panel->stateDes.get()));
    // The switch covers the three labels and leaves the slider as it was.
    EXPECT_TRUE(Shown(panel->_slider.get()));
    panel->SetIsNormalLoader(false);
    EXPECT_TRUE(Shown(panel->version.get()));
    EXPECT_TRUE(Shown(panel->newVersion.get()));
    EXPECT_TRUE(Shown(panel->stateDes.get()));
}

TEST_F(LoadingPanelTest, TextsGoToTheirLabels) {
    panel->SetLoading("正在检查更新");
    panel->SetVersion("1.0.1", "1.0.3");
    EXPECT_EQ(panel->stateDes->text(), "正在检查更新");
    EXPECT_EQ(panel->version->text(), "1.0.1");
    EXPECT_EQ(panel->newVersion->text(), "1.0.3");
}

// Records, as it is destroyed, which references the panel still holds.
class ProbedLoadingPanel : public LoadingPanel {
public:
    // Static, because the component is gone by the time the test reads it. A value of -1 would
    // mean that OnDestroy never ran.
    static inline int heldAfterDestroy = -1;
    static inline bool bgHeld = false;

protected:
    void OnDestroy() override {
        // The base class clears its references first; counting before this call would find them
        // all still set.
        LoadingPanel::OnDestroy();
        // The ids are tested, not the handles as booleans, because a handle also turns false when
        // its object dies. A zero id means the reference was really cleared.
        heldAfterDestroy = (_slider.id() != 0) + (_highLight.id() != 0) + (_highSprite.id() != 0) +
                           (version.id() != 0) + (newVersion.id() != 0) + (stateDes.id() != 0);
        bgHeld = bg.id() != 0;
    }
};

TEST_F(LoadingPanelTest, DestroyingThePanelClearsItsSixReferences) {
    // This is a second panel component on the same object and it starts without references, so
    // they are copied from the first.
    auto* probe = object->AddComponent<ProbedLoadingPanel>();
    probe->_slider = panel->_slider;
    probe->_highLight = panel->_highLight;
    probe->_highSprite = panel->_highSprite;
    probe->version = panel->version;
    probe->newVersion = panel->newVersion;
    probe->stateDes = panel->stateDes;
    probe->bg = panel->bg;
    // Destroying the component and not its object leaves the slider and labels alive, as the last
    // check confirms.
    engine::Object::Destroy(probe);
    Frame();
    EXPECT_EQ(ProbedLoadingPanel::heldAfterDestroy, 0);
    // The background reference is outside the six that OnDestroy clears, so it is still held.
    EXPECT_TRUE(ProbedLoadingPanel::bgHeld);
    EXPECT_TRUE(panel->_slider);  // the parts themselves stay
}

TEST_F(LoadingPanelTest, MissingReferencesAreReportedAndLeftAlone) {
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<LoadingPanel>();
    // The warnings are there right after AddComponent, before a frame has run.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "LoadingPanel 'Bare'"), 6u);
    // With nothing referenced, this call and the four after it must pass without touching a null
    // part.
    bare->SetState(State::deCodeApp);
    bare->SetIsNormalLoader(true);
    bare->SetLoading("x");
    bare->SetVersion("1", "2");
    bare->SetSliderValue(0.5f);
}

TEST_F(LoadingPanelTest, TheScriptLoadingBarStartsEmptyAndFollowsTheProgress) {
    auto* go = engine::GameObject::Create("LuaBar");
    // While the object is inactive the bar does not wake, which leaves time to assign its slider.
    // Waking resets that slider, so it has to be set by then.
    go->SetActive(false);
    auto* slider = go->AddComponent<toolkit::UISlider>();
    // A value other than 0 makes the reset visible.
    slider->SetValue(0.7f);
    auto* bar = go->AddComponent<LoadLuaPanel>();
    bar->_slider = slider;
    go->SetActive(true);  // wakes
    EXPECT_EQ(slider->value(), 0);
    bar->SetProgress(0.4f);
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
}

}  // namespace
}  // namespace ui_testing
