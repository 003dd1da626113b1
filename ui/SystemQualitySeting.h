#pragma once
// A developer overlay for switching the engine's shadow settings and quality level. Collapsed
// it shows one button that opens it; open it shows the closing button, four category buttons,
// the option column of the chosen category (choosing an option applies it and closes the
// column) and six info lines with the values last chosen. Rectangles are screen pixels from
// the top left.

#include <string>
#include <vector>

#include "engine/MonoBehaviour.h"

class SystemQualitySeting : public engine::MonoBehaviour {
public:
    static constexpr int kCollapsed = 1;
    static constexpr int kOpen = 2;

    int state = kCollapsed;
    int quality_type = 0;  // the option column shown; 0 none
    std::string Projection = "Stable Fit";
    std::string Cascades = "Four Cascades";
    std::string Distance = "150";
    std::string Levels = "Fastest";

    // The button texts of an option column, top to bottom (none for an unknown column).
    static std::vector<std::string> OptionTexts(int column);

protected:
    void OnGUI() override;

private:
    void DrawOptionColumn();
    void Choose(int column, int index, const std::string& text);
};
