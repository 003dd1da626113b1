// The developer overlays in the overlay pass of real frames: the frame-rate label measured on
// the stepped clock, and the quality overlay driven by clicks on its buttons' texts, its
// choices reaching the engine's quality settings and its info lines.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Profiler.h"
#include "engine/gui/GUI.h"
#include "engine/render/QualitySettings.h"
#include "tests/ui/UiFixture.h"
#include "ui/ShowFPS.h"
#include "ui/SystemQualitySeting.h"

namespace ui_testing {
namespace {

using engine::GUI;
using engine::GuiCall;
using engine::GuiKind;
using engine::QualitySettings;

// Fixture that runs overlays in whole frames and reads back what they drew from the recorded GUI
// calls. Clicks are queued by button text and take effect in the following frame. The GUI record,
// the quality settings, the heap size and the last measured average are static, so they are reset
// both before and after a test to keep tests independent of their order.
class DebugOverlaysTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GUI::Clear();
        QualitySettings::Reset();
        // The extra 1023 bytes are one short of another kilobyte, so rounding to nearest would
        // show 5121 instead of 5120.
        engine::Profiler::SetUsedHeapSize(5 * 1024 * 1024 + 1023);
        ShowFPS::ForgetLastMeasuredAverage();
    }
    void TearDown() override {
        GUI::Clear();
        QualitySettings::Reset();
        engine::Profiler::Reset();
        ShowFPS::ForgetLastMeasuredAverage();
        UiFixture::TearDown();
    }

    // Frames of no time, then one frame that takes all of `seconds`: the stepped clock then
    // holds exactly `count` frames of the overlay in the window that frame closes.
    void FramesTaking(int count, double seconds) {
        // Counting from 1 gives count - 1 frames of no time; the timed frame after the loop is the
        // last of the count. FramesTaking(30, 1.0) is thus 29 empty frames and one of a second.
        for (int i = 1; i < count; ++i)
            Frame(0);
        Frame(seconds);
    }

    // This frame's drawn calls as "kind text @x,y,w,h" ("[pressed]" for a pressed button).
    static std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        for (const GuiCall& call : GUI::calls()) {
            // Whatever is not a button is written as a label.
            std::string line = call.kind == GuiKind::Button ? "button " : "label ";
            // Coordinates are cut to whole numbers, so a fractional position would not show in the
            // comparison.
            line += call.text + " @" + std::to_string(int(call.rect.x)) + "," +
                    std::to_string(int(call.rect.y)) + "," + std::to_string(int(call.rect.width)) +
                    "," + std::to_string(int(call.rect.height));
            if (call.pressed)
                line += " [pressed]";
            out.push_back(line);
        }
        return out;
    }
    // Compares the whole text, for buttons and labels alike. An info line such as "shadows
    // Cascades: TWO Cascades" therefore does not count as the option "TWO Cascades".
    static bool Shows(const std::string& text) {
        const auto& calls = GUI::calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const GuiCall& c) { return c.text == text; });
    }
    // Clicks the button with the text in the next frame.
    void Click(const std::string& text) {
        // The click is matched by text during the next pass, so the button must be drawn in that
        // pass for it to have an effect.
        GUI::QueueClick(text);
        Frame();
    }
};

TEST_F(DebugOverlaysTest, TheFrameRateIsMeasuredPerIntervalAndAveragedOverMeasurements) {
    auto* fps = engine::GameObject::Create("Overlays")->AddComponent<ShowFPS>();
    EXPECT_FLOAT_EQ(fps->updateInterval, 0.5f);
    // The first frame starts the overlay and counts; 30 frames in one second measure 30.
    FramesTaking(30, 1.0);
    EXPECT_FLOAT_EQ(fps->currFPS, 30);
    EXPECT_EQ(fps->totalFrames, 1);
    // A measurement closes the window and starts the frame count again from zero.
    EXPECT_EQ(fps->frames, 0);
    // 120 frames in 2.0 s: 60, and the average of the two measurements 45.
    FramesTaking(120, 2.0);
    EXPECT_FLOAT_EQ(fps->currFPS, 60);
    // The sum of the measured rates, 30 + 60. Divided by the 2 measurements it gives 45; each
    // measurement weighs the same, however long its window was.
    EXPECT_FLOAT_EQ(fps->totalFPS, 90);
    EXPECT_EQ(fps->totalFrames, 2);
    EXPECT_EQ(fps->getAvgFps(), "45.00");
    EXPECT_EQ(ShowFPS::lastMeasuredAverage(), 45.0f);
    // 5 MiB + 1023 bytes of heap: whole kilobytes, rounded down.
    EXPECT_EQ(Drawn(),
              std::vector<std::string>{"label FPS:60.00,avgFPS:45.00,Mem:5120kb @160,0,300,25"});

    // Within the interval nothing is measured; the frames wait for the next window.
    Frame(0.25);
    // The window now holds exactly the interval of 0.5 s, and that is not yet enough to measure.
    Frame(0.25);
    EXPECT_EQ(fps->totalFrames, 2);
    EXPECT_EQ(fps->frames, 2);
    Frame(0.25);  // 0.75 s of three frames: 4
    EXPECT_FLOAT_EQ(fps->currFPS, 4);
    // Three measurements by now: (30 + 60 + 4) / 3 = 31.33.
    EXPECT_EQ(fps->getAvgFps(), "31.33");
}

TEST_F(DebugOverlaysTest, TheLastAverageOutlivesItsOverlay) {
    // Empty rather than zero as long as nothing has been measured.
    EXPECT_EQ(ShowFPS::lastMeasuredAverage(), std::nullopt);
    auto* go = engine::GameObject::Create("Overlays");
    go->AddComponent<ShowFPS>();
    FramesTaking(30, 1.0);
    // The overlay is gone at once, but the average is kept statically in the class and can still
    // be read.
    engine::Object::DestroyImmediate(go);
    EXPECT_EQ(ShowFPS::lastMeasuredAverage(), 30.0f);
    // The value is rounded, not cut, which would give 29.99.
    EXPECT_EQ(ShowFPS::TwoDecimals(29.996f), "30.00");
}

TEST_F(DebugOverlaysTest, TheQualityOverlayOpensWithItsButtonsAndInfoLinesInPlace) {
    auto* quality = engine::GameObject::Create("Overlays")->AddComponent<SystemQualitySeting>();
    Frame();
    // A closed overlay draws nothing but its toggle button.
    EXPECT_EQ(Drawn(), std::vector<std::string>{"button 显示debug @0,0,150,25"});
    Click("显示debug");
    // State 2 is open and 1 is closed. The click is handled after this pass has begun drawing the
    // closed form, so the other buttons appear one frame later.
    EXPECT_EQ(quality->state, 2);
    EXPECT_EQ(Drawn(), std::vector<std::string>{"button 显示debug @0,0,150,25 [pressed]"})
        << "the open overlay is drawn from the next pass";
    Frame();
    EXPECT_EQ(quality->state, 2);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "button 隐藏debug @0,0,150,25",
                           "button shadows Projection @0,110,150,25",
                           "button shadows Cascades @0,140,150,25",
                           "button shadows distance @0,170,150,25",
                           "button Levels  @0,200,150,25",
                           "label Shadows: Hard and Sort Shadows @0,250,300,25",
                           "label Shadows Resolution: Very Hight Resolution @0,275,300,25",
                           "label shadows Projection: Stable Fit @0,300,300,25",
                           "label shadows Cascades: Four Cascades @0,325,300,25",
                           "label shadows Distance: 150 @0,350,300,25",
                           "label Levels: Fastest @0,375,300,25",
                       }));
    Click("隐藏debug");
    EXPECT_EQ(quality->state, 1);
    Frame();
    EXPECT_EQ(Drawn(), std::vector<std::string>{"button 显示debug @0,0,150,25"});
}

TEST_F(DebugOverlaysTest, ChoosingTwoCascadesSetsThemClosesTheColumnAndShowsTheChoice) {
    auto* quality = engine::GameObject::Create("Overlays")->AddComponent<SystemQualitySeting>();
    Frame();
    Click("显示debug");
    Click("shadows Cascades");
    // The category is held as a number; 4 is the cascades column and 0 means that no column is
    // open.
    EXPECT_EQ(quality->quality_type, 4);
    EXPECT_TRUE(Shows("No Cascades")) << "the column shows in the pass that chose it";
    // A pass without a click, so the column is seen to stay open by itself.
    Frame();
    const std::vector<std::string> drawn = Drawn();
    // The options stand to the right of the categories at x = 200, 30 apart from y = 50. Only
    // their presence is tested, not their order among the other calls.
    for (const char* line :
         {"button No Cascades @200,50,150,25", "button TWO Cascades @200,80,150,25",
          "button Four Cascades @200,110,150,25"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), line), drawn.end()) << line;

    Click("TWO Cascades");
    EXPECT_EQ(QualitySettings::shadowCascades(), 2);
    EXPECT_EQ(quality->quality_type, 0);
    // The overlay keeps the text of the chosen option, which its info line then shows.
    EXPECT_EQ(quality->Cascades, "TWO Cascades");
    Frame();
    EXPECT_FALSE(Shows("No Cascades")) << "the column is closed";
    // The info line still contains these words, but Shows compares whole texts, so this asks for
    // the option button alone.
    EXPECT_FALSE(Shows("TWO Cascades"));
    EXPECT_TRUE(Shows("shadows Cascades: TWO Cascades"));
}

// Each option column: which category opens it, the option clicked, and what it changes.
TEST_F(DebugOverlaysTest, EachColumnAppliesItsChoiceToTheQualitySettings) {
    // Levels are known by their index in this list, so "High" is level 2 and "Low" is level 0.
    QualitySettings::SetNames({"Low", "Medium", "High"});
    auto* quality = engine::GameObject::Create("Overlays")->AddComponent<SystemQualitySeting>();
    // Opens the overlay directly, without a frame spent on the toggle.
    quality->state = 2;
    // Rows run in order on one overlay and share the engine's settings. Each choice differs from
    // the value before it: projection starts at Stable Fit, so Close Fit comes first, and cascades
    // start at 4, so 0 is chosen before 4. A click without effect would therefore be noticed.
    const struct {
        const char* category;
        const char* option;
        // Reads the setting back from the engine as text, so that numbers and enum values fit in
        // one table.
        std::string (*applied)();
        const char* expected;
        // Points to the overlay's own field that should hold the option's text after the click.
        std::string SystemQualitySeting::*value;
    } cases[] = {
        {"shadows Projection", "Close Fit",
         [] { return std::to_string(int(QualitySettings::shadowProjection())); }, "0",
         &SystemQualitySeting::Projection},
        {"shadows Projection", "Stable Fit",
         [] { return std::to_string(int(QualitySettings::shadowProjection())); }, "1",
         &SystemQualitySeting::Projection},
        {"shadows Cascades", "No Cascades",
         [] { return std::to_string(QualitySettings::shadowCascades()); }, "0",
         &SystemQualitySeting::Cascades},
        {"shadows Cascades", "Four Cascades",
         [] { return std::to_string(QualitySettings::shadowCascades()); }, "4",
         &SystemQualitySeting::Cascades},
        {"shadows distance", "130",
         [] { return std::to_string(int(QualitySettings::shadowDistance())); }, "130",
         &SystemQualitySeting::Distance},
        {"shadows distance", "170",
         [] { return std::to_string(int(QualitySettings::shadowDistance())); }, "170",
         &SystemQualitySeting::Distance},
        {"Levels ", "High", [] { return std::to_string(QualitySettings::GetQualityLevel()); }, "2",
         &SystemQualitySeting::Levels},
        {"Levels ", "Low", [] { return std::to_string(QualitySettings::GetQualityLevel()); }, "0",
         &SystemQualitySeting::Levels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " / " + c.option);
        // The option buttons exist only while their column is open, so the category has to be
        // clicked first.
        Click(c.category);
        Click(c.option);
        EXPECT_EQ(c.applied(), c.expected);
        EXPECT_EQ(quality->*c.value, c.option);
        EXPECT_EQ(quality->quality_type, 0);
    }
    // Refers to the latest level switch, the one to "Low" in the last row.
    EXPECT_TRUE(QualitySettings::lastSwitchAppliedExpensiveChanges());
    Frame();
    EXPECT_TRUE(Shows("Levels: Low"));
}

TEST_F(DebugOverlaysTest, TheShadowKindAndResolutionColumnsOnlyClose) {
    auto* quality = engine::GameObject::Create("Overlays")->AddComponent<SystemQualitySeting>();
    quality->state = 2;
    // The open overlay has no category button for columns 1 and 2, so the column is selected by
    // setting quality_type directly.
    for (int column : {1, 2}) {
        SCOPED_TRACE(column);
        quality->quality_type = column;
        const std::vector<std::string> texts = SystemQualitySeting::OptionTexts(column);
        Frame();
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(Shows(texts[i])) << texts[i];
        // Choosing an option here closes the column without touching the engine; the checks after
        // the loop find cascades, projection and distance at their defaults.
        Click(texts.back());
        EXPECT_EQ(quality->quality_type, 0);
    }
    EXPECT_EQ(QualitySettings::shadowCascades(), 4);
    EXPECT_EQ(QualitySettings::shadowProjection(), engine::ShadowProjection::StableFit);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 150);
    EXPECT_EQ(quality->Projection, "Stable Fit");
    // The spelling is the one drawn on screen and must stay the same in both places. Using at()
    // makes a list of fewer than four options throw instead of reading past its end.
    EXPECT_EQ(SystemQualitySeting::OptionTexts(2).at(3), "Very Hight Resolution");
}

}  // namespace
}  // namespace ui_testing
