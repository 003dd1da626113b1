/*
 * Draws the overlay in immediate mode: each OnGUI pass lays out the buttons and handles their
 * clicks in the same calls. Two integers carry the control flow between passes: state says whether
 * the overlay is open, and quality_type which option column is shown. A category button stores its
 * column number, DrawOptionColumn lists the texts for it, and a click there goes to Choose, which
 * passes the setting to the engine and keeps the text for the info lines. Options are identified
 * by their index, so the order in OptionTexts must match what Choose makes of that index.
 */
#include "ui/SystemQualitySeting.h"

#include <array>

#include "engine/ComponentRegistry.h"
#include "engine/Rect.h"
#include "engine/gui/GUI.h"
#include "engine/render/QualitySettings.h"

ENGINE_COMPONENT(SystemQualitySeting, "SystemQualitySeting")
    .Field("state", &SystemQualitySeting::state, 1)
    .Field("quality_type", &SystemQualitySeting::quality_type, 0);

namespace {

using engine::GUI;
using engine::Rect;

constexpr float kButtonWidth = 150;
constexpr float kRowHeight = 25;
constexpr float kOptionX = 200;
constexpr float kFirstOptionY = 50;
constexpr float kOptionStep = 30;
constexpr float kInfoWidth = 300;
constexpr float kFirstInfoY = 250;

struct Category {
    float y;
    const char* text;
    int column;
};
constexpr std::array<Category, 4> kCategories = {{
    {110, "shadows Projection", 3},
    {140, "shadows Cascades", 4},
    {170, "shadows distance", 5},
    {200, "Levels ", 6},
}};

// Indexed by the option's place in column 4: "Four Cascades" is index 2 and gives 4. Each text in
// that column needs an entry here.
constexpr std::array<int, 3> kCascadeCounts = {0, 2, 4};
// The distance is computed from the option index, not parsed from its text: "150" is index 2, so
// 130 + 10 * 2 = 150. Changing the texts of column 5 means changing these two values as well.
constexpr float kFirstDistance = 130;
constexpr float kDistanceStep = 10;

}  // namespace

std::vector<std::string> SystemQualitySeting::OptionTexts(int column) {
    switch (column) {
        case 1:
            return {"Disable Shadows", "Hard Shadows Only", "Hard and Soft Shadows"};
        case 2:
            return {"Low Resolution", "medium Resolution", "Hight Resolution",
                    "Very Hight Resolution"};
        case 3:
            return {"Close Fit", "Stable Fit"};
        case 4:
            return {"No Cascades", "TWO Cascades", "Four Cascades"};
        case 5:
            return {"130", "140", "150", "160", "170"};
        case 6:
            return engine::QualitySettings::names();
        // Column 0 ends up here, so no option buttons are drawn while no category is chosen.
        default:
            return {};
    }
}

void SystemQualitySeting::OnGUI() {
    if (state == kCollapsed) {
        if (GUI::Button(Rect(0, 0, kButtonWidth, kRowHeight), "显示debug"))
            state = kOpen;
        return;
    }
    // A state other than the two constants draws nothing at all, not even the button that opens
    // the overlay.
    if (state != kOpen)
        return;
    // The rest of the open overlay is still drawn in the pass that collapses it.
    if (GUI::Button(Rect(0, 0, kButtonWidth, kRowHeight), "隐藏debug"))
        state = kCollapsed;
    // This runs before DrawOptionColumn, so the chosen column already appears in the pass that
    // handles the click.
    for (const Category& category : kCategories)
        if (GUI::Button(Rect(0, category.y, kButtonWidth, kRowHeight), category.text))
            quality_type = category.column;
    DrawOptionColumn();
    // Built after the option column is handled, so a choice made in this pass shows at once.
    const std::string info[] = {
        "Shadows: Hard and Sort Shadows",    "Shadows Resolution: Very Hight Resolution",
        "shadows Projection: " + Projection, "shadows Cascades: " + Cascades,
        "shadows Distance: " + Distance,     "Levels: " + Levels,
    };
    for (std::size_t i = 0; i < std::size(info); ++i)
        GUI::Label(Rect(0, kFirstInfoY + kRowHeight * float(i), kInfoWidth, kRowHeight), info[i]);
}

void SystemQualitySeting::DrawOptionColumn() {
    // A copy is needed because a click resets quality_type while the loop is still drawing the
    // remaining buttons of this column.
    const int column = quality_type;
    const std::vector<std::string> texts = OptionTexts(column);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Rect rect(kOptionX, kFirstOptionY + kOptionStep * float(i), kButtonWidth, kRowHeight);
        if (GUI::Button(rect, texts[i])) {
            Choose(column, int(i), texts[i]);
            quality_type = 0;
        }
    }
}

void SystemQualitySeting::Choose(int column, int index, const std::string& text) {
    using engine::QualitySettings;
    switch (column) {
        case 3:
            QualitySettings::SetShadowProjection(index == 0 ? engine::ShadowProjection::CloseFit
                                                            : engine::ShadowProjection::StableFit);
            Projection = text;
            break;
        case 4:
            // The index is not checked here; it must come from the column 4 texts, which keeps it
            // between 0 and 2.
            QualitySettings::SetShadowCascades(kCascadeCounts[std::size_t(index)]);
            Cascades = text;
            break;
        case 5:
            QualitySettings::SetShadowDistance(kFirstDistance + kDistanceStep * float(index));
            Distance = text;
            break;
        case 6:
            QualitySettings::SetQualityLevel(index, true);
            Levels = text;
            break;
        default:
            break;  // the shadow kind and resolution columns only close
    }
}
