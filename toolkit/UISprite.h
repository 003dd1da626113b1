#pragma once
// A sprite from an atlas: the atlas, the sprite's name, and how it fills its rectangle.
//
// Types 0 to 4 are the toolkit's: Simple (one quad), Sliced (nine quads around the border;
// rows and columns of zero size are left out), Tiled (quads of the sprite's pixel size from
// the bottom left, the last row and column cut with their texture coordinates), Filled (a
// horizontal or vertical part of the quad by the fill amount; the radial directions draw the
// whole quad while the amount is above 0) and Advanced (sliced, with each edge and the centre
// drawn sliced or left out). Further types are an extension point: a fill registered for the
// type gets the drawing rectangle, the outer texture rectangle and the drawing colour and
// appends to the geometry; a type without a fill draws nothing. Such fills may read two
// settings the toolkit itself never uses: a polygon type and a list of polygon nodes (points in
// the unit square of the drawing rectangle, (0, 0) at its lower left), set from data as
// "mPolygonType" and "mClipNodes".
//
// Until the atlas kind exists, the sprite's data (texture rectangle, border, pixel size) is
// set on the sprite itself.

#include <functional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

enum class SpriteType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3, Advanced = 4 };
enum class FillDirection {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
};
enum class AdvancedType { Invisible = 0, Sliced = 1, Tiled = 2 };

struct SpriteData {
    engine::Rect outer{0, 0, 1, 1};  // texture rectangle, 0 to 1
    engine::Vector4 border;          // left, bottom, right, top in pixels
    engine::Vector2 pixelSize;       // the sprite's size in pixels; 0: the widget's size
};

struct SpriteFillArgs {
    engine::Vector4 rect;  // x0, y0, x1, y1 in local space
    engine::Vector4 uv;    // tx0, ty0, tx1, ty1
    engine::Color color;
};

class UISprite;
using SpriteFill =
    std::function<void(const UISprite& sprite, const SpriteFillArgs& args, UIGeometry& out)>;

class UISprite : public UIWidget {
public:
    static constexpr int kMaxTiles = 4096;

    // Fills for types beyond the toolkit's own (5 and up); registering again replaces.
    static void RegisterFill(int type, SpriteFill fill);
    static void UnregisterFill(int type);

    const engine::Handle<engine::Object>& atlas() const { return atlas_; }
    void SetAtlas(const engine::Handle<engine::Object>& atlas) { atlas_ = atlas; }
    const std::string& spriteName() const { return spriteName_; }
    void SetSpriteName(std::string name) { spriteName_ = std::move(name); }
    const SpriteData& spriteData() const { return spriteData_; }
    void SetSpriteData(const SpriteData& data) { spriteData_ = data; }

    int type() const { return static_cast<int>(type_); }
    void SetType(int type) { type_ = static_cast<SpriteType>(type); }
    void SetType(SpriteType type) { type_ = type; }
    FillDirection fillDirection() const { return fillDirection_; }
    void SetFillDirection(FillDirection d) { fillDirection_ = d; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = amount; }
    bool invert() const { return invert_; }
    void SetInvert(bool invert) { invert_ = invert; }
    // Settings for fills of the extension types.
    int polygonType() const { return polygonType_; }
    void SetPolygonType(int type) { polygonType_ = type; }
    const std::vector<engine::Vector2>& clipNodes() const { return clipNodes_; }
    void SetClipNodes(std::vector<engine::Vector2> nodes) { clipNodes_ = std::move(nodes); }
    // Advanced: left, right, bottom, top edges and the centre.
    void SetAdvancedTypes(AdvancedType left, AdvancedType right, AdvancedType bottom,
                          AdvancedType top, AdvancedType center);

    engine::Object* material() const override { return atlas_.get(); }

protected:
    void OnFill(UIGeometry& out) const override;

private:
    static const bool registered_;
    void FillSliced(const SpriteFillArgs& a, UIGeometry& out, bool advanced) const;
    void FillTiled(const SpriteFillArgs& a, UIGeometry& out) const;
    void FillFilled(const SpriteFillArgs& a, UIGeometry& out) const;

    engine::Handle<engine::Object> atlas_;
    std::string spriteName_;
    SpriteData spriteData_;
    SpriteType type_ = SpriteType::Simple;
    FillDirection fillDirection_ = FillDirection::Horizontal;
    float fillAmount_ = 1.0f;
    bool invert_ = false;
    AdvancedType leftType_ = AdvancedType::Sliced, rightType_ = AdvancedType::Sliced;
    AdvancedType bottomType_ = AdvancedType::Sliced, topType_ = AdvancedType::Sliced;
    AdvancedType centerType_ = AdvancedType::Sliced;
    int polygonType_ = 0;
    std::vector<engine::Vector2> clipNodes_;
    mutable bool warnedTiles_ = false;
};

}  // namespace toolkit
