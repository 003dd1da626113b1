#pragma once
// A label's inline symbols: tokens "#dd#" naming sprites of an atlas become invisible runs of
// placeholder characters as wide as the picture, with a pooled sprite placed over each run;
// optionally line breaks are added above lines that hold a symbol, so the taller pictures do
// not overlap the lines above. Measuring goes through the toolkit's printer only, and every
// index is a code-point index of the printer. Released sprites go to one pool (the inactive
// object "symbolPool") shared by all labels. Main thread only: the position lists are shared.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "engine/MonoBehaviour.h"
#include "engine/Vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace toolkit {
class UIAtlas;
class UILabel;
class UISprite;
}  // namespace toolkit

class SymbolLabel : public engine::MonoBehaviour {
public:
    static constexpr std::string_view patternFlg = "#";
    static constexpr std::string_view pattern = "(#\\d{2}#)";
    static constexpr std::string_view placeHolder = "*";
    // The longest placeholder and the most line breaks a symbol gets, whatever its size.
    static constexpr int kMaxPlaceholderLength = 256;

    struct SymbolInfo {
        engine::Handle<engine::GameObject> go;
        engine::Handle<toolkit::UISprite> sprite;
        engine::Handle<engine::Transform> trf;
        int index = 0;  // code-point index of the token in the text before replacement
        static engine::Handle<engine::Transform> symbolPool;
    };

    // Set in the scene or by scripts.
    engine::Handle<toolkit::UILabel> label;
    engine::Handle<toolkit::UIAtlas> atlas;
    engine::Handle<engine::Transform> symbolParent;
    int symbolSize = -1;
    int offsetX = 0;
    int offsetY = 0;
    bool calTraLine = true;

    // Measurements (Init).
    engine::Vector2 placeHolderSize;
    std::string symbolPlace;
    std::string symbolPlace2;
    std::string symToNewLine;
    float SymTxtSizeToPlaceTxtSize = 0;
    std::vector<std::string> symbolNames;
    std::vector<SymbolInfo> symbols;
    int depth = 0;

    // The character positions of the label being processed: two points per printed
    // character (exact) or one (approximate), and the characters' indices.
    static std::vector<engine::Vector3> mTempVerts;
    static std::vector<int> mTempIndices;

    // True when the text held a symbol token; a text without one is left as it is.
    bool UpdateLabel();
    void Clear();
    float GetSymTxtSizeToPlaceTxtSize() const { return SymTxtSizeToPlaceTxtSize; }
    void UpdateCharacterPosition(bool precise);
    static void _UpdateCharacterPosition(toolkit::UILabel* label, const std::string& text,
                                         std::vector<engine::Vector3>& verts,
                                         std::vector<int>& indices);
    engine::Vector3 CalculateSinglePosition(int index, bool force);
    static engine::Vector3 CalculateSinglePosition(toolkit::UILabel* label, const std::string& text,
                                                   int index, bool force);

    // Internal steps, reachable for tests.
    void Init();
    int FindLineFirstIndex(int index) const;
    bool CheckIfSameLine(int first, int second) const;
    void ClearSymbols();
    static void ClearCharacterPositions();
    // The single position of index in the shared lists ((0, 0) when they are empty).
    static engine::Vector3 SinglePosition(int index);
    // The sprites waiting in the pool.
    static std::size_t PooledCount();

protected:
    void OnDestroy() override;

private:
    SymbolInfo TakeSymbol(const std::string& name, int index);
    // Breaks before placeholders that would wrap and adds room above lines holding symbols;
    // keeps the placeholder positions in step with the edits.
    void ProcessLines(std::u32string& text, std::vector<int>& places);
    void SetLabelText(const std::u32string& text);

    static const bool registered_;
};
