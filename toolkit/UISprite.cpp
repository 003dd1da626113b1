/*
 * Turns a sprite's settings into quads for its widget rectangle. OnFill gathers the rectangle, the
 * outer texture rectangle and the colour into one SpriteFillArgs, then picks a built-in fill by
 * type or looks the type up in a table shared by all sprites. RegisterFill and UnregisterFill
 * change that table, so a fill must be registered before geometry of its type is built, or the
 * sprite adds nothing. The built-in fills only append to the geometry; clearing it is left to the
 * caller.
 */
#include "toolkit/UISprite.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"

namespace toolkit {

ENGINE_ENUM(SpriteType, "UISprite.Type")
    .Value("Simple", SpriteType::Simple)
    .Value("Sliced", SpriteType::Sliced)
    .Value("Tiled", SpriteType::Tiled)
    .Value("Filled", SpriteType::Filled)
    .Value("Advanced", SpriteType::Advanced);
ENGINE_ENUM(FillDirection, "UISprite.FillDirection")
    .Value("Horizontal", FillDirection::Horizontal)
    .Value("Vertical", FillDirection::Vertical)
    .Value("Radial90", FillDirection::Radial90)
    .Value("Radial180", FillDirection::Radial180)
    .Value("Radial360", FillDirection::Radial360);
ENGINE_ENUM(AdvancedType, "UISprite.AdvancedType")
    .Value("Invisible", AdvancedType::Invisible)
    .Value("Sliced", AdvancedType::Sliced)
    .Value("Tiled", AdvancedType::Tiled);

// The comma expression runs the definition chain for its side effect and stores true. The strings
// are the names that data uses, so renaming one cuts off values saved under it. The texture
// rectangle, border and pixel size have no field here and come in through SetSpriteData.
const bool UISprite::registered_ = (engine::DefineComponent<UISprite>("toolkit.UISprite")
                                        .Base<UIWidget>()
                                        .Field("atlas", &UISprite::atlas_)
                                        .Field("spriteName", &UISprite::spriteName_)
                                        .Field("type", &UISprite::type_)
                                        .Field("fillDirection", &UISprite::fillDirection_)
                                        .Field("fillAmount", &UISprite::fillAmount_)
                                        .Field("invert", &UISprite::invert_)
                                        .Field("centerType", &UISprite::centerType_)
                                        .Field("leftType", &UISprite::leftType_)
                                        .Field("rightType", &UISprite::rightType_)
                                        .Field("bottomType", &UISprite::bottomType_)
                                        .Field("topType", &UISprite::topType_)
                                        .Field("mPolygonType", &UISprite::polygonType_)
                                        .Field("mClipNodes", &UISprite::clipNodes_),
                                    true);

namespace {

std::map<int, SpriteFill>& Fills() {
    // Created on first use, so it is ready even when another file's static initializer registers a
    // fill. It is never deleted, which keeps it usable while other statics are destroyed at exit.
    static auto* fills = new std::map<int, SpriteFill>();
    return *fills;
}

}  // namespace

void UISprite::RegisterFill(int type, SpriteFill fill) {
    // OnFill handles 0 to 4 in its switch and would never reach a table entry for them. Negative
    // numbers pass this test and are stored.
    if (type >= 0 && type <= static_cast<int>(SpriteType::Advanced)) {
        engine::Log::Error("UISprite::RegisterFill: types 0 to 4 are the toolkit's own");
        return;
    }
    Fills()[type] = std::move(fill);
}

void UISprite::UnregisterFill(int type) {
    Fills().erase(type);
}

void UISprite::SetAdvancedTypes(AdvancedType left, AdvancedType right, AdvancedType bottom,
                                AdvancedType top, AdvancedType center) {
    leftType_ = left;
    rightType_ = right;
    bottomType_ = bottom;
    topType_ = top;
    centerType_ = center;
}

void UISprite::OnFill(UIGeometry& out) const {
    SpriteFillArgs a;
    a.rect = drawingDimensions();
    const engine::Rect& o = spriteData_.outer;
    a.uv = {o.xMin(), o.yMin(), o.xMax(), o.yMax()};
    a.color = color_;
    switch (type_) {
        case SpriteType::Simple:
            out.AddQuad(a.rect.x, a.rect.y, a.rect.z, a.rect.w, a.uv.x, a.uv.y, a.uv.z, a.uv.w,
                        a.color);
            return;
        case SpriteType::Sliced:
            FillSliced(a, out, false);
            return;
        case SpriteType::Tiled:
            FillTiled(a, out);
            return;
        case SpriteType::Filled:
            FillFilled(a, out);
            return;
        case SpriteType::Advanced:
            FillSliced(a, out, true);
            return;
    }
    // SetType(int) casts any number, so type_ can hold values that no enumerator names, such as 7.
    // An empty function may have been registered, and calling it would throw, hence the second
    // test on the entry.
    auto it = Fills().find(static_cast<int>(type_));
    if (it != Fills().end() && it->second)
        it->second(*this, a, out);
}

void UISprite::FillSliced(const SpriteFillArgs& a, UIGeometry& out, bool advanced) const {
    const engine::Vector4& b = spriteData_.border;  // left, bottom, right, top
    float w = a.rect.z - a.rect.x, h = a.rect.w - a.rect.y;
    float pw = spriteData_.pixelSize.x > 0 ? spriteData_.pixelSize.x : w;
    float ph = spriteData_.pixelSize.y > 0 ? spriteData_.pixelSize.y : h;
    // Borders wider than the widget shrink in proportion.
    float bl = std::max(b.x, 0.0f), br = std::max(b.z, 0.0f);
    float bb = std::max(b.y, 0.0f), bt = std::max(b.w, 0.0f);
    // Example: borders of 40 and 40 in a widget 40 wide give 0.5, so each side takes 20 and the
    // middle column has no width and is skipped below.
    float sx = bl + br > w && bl + br > 0 ? w / (bl + br) : 1.0f;
    float sy = bb + bt > h && bb + bt > 0 ? h / (bb + bt) : 1.0f;
    float xs[4] = {a.rect.x, a.rect.x + bl * sx, a.rect.z - br * sx, a.rect.z};
    float ys[4] = {a.rect.y, a.rect.y + bb * sy, a.rect.w - bt * sy, a.rect.w};
    float du = a.uv.z - a.uv.x, dv = a.uv.w - a.uv.y;
    // Texture cuts use the unshrunk borders, so a squeezed corner still shows its whole part of
    // the image. A border of 16 on a sprite 64 pixels wide cuts at a quarter of the texture range.
    float us[4] = {a.uv.x, a.uv.x + (pw > 0 ? bl / pw * du : 0),
                   a.uv.z - (pw > 0 ? br / pw * du : 0), a.uv.z};
    float vs[4] = {a.uv.y, a.uv.y + (ph > 0 ? bb / ph * dv : 0),
                   a.uv.w - (ph > 0 ? bt / ph * dv : 0), a.uv.w};
    auto partType = [&](int col, int row) {
        if (!advanced)
            return AdvancedType::Sliced;
        if (col == 1 && row == 1)
            return centerType_;
        if (col == 0 && row == 1)
            return leftType_;
        if (col == 2 && row == 1)
            return rightType_;
        if (col == 1 && row == 0)
            return bottomType_;
        if (col == 1 && row == 2)
            return topType_;
        return AdvancedType::Sliced;  // corners
    };
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0)
                continue;
            // Only Invisible drops a part; one set to Tiled is drawn as a single stretched quad,
            // the same as Sliced.
            if (partType(col, row) == AdvancedType::Invisible)
                continue;
            out.AddQuad(xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1],
                        vs[row + 1], a.color);
        }
}

void UISprite::FillTiled(const SpriteFillArgs& a, UIGeometry& out) const {
    float tw = spriteData_.pixelSize.x > 0 ? spriteData_.pixelSize.x : a.rect.z - a.rect.x;
    float th = spriteData_.pixelSize.y > 0 ? spriteData_.pixelSize.y : a.rect.w - a.rect.y;
    // Negated comparisons turn away NaN along with zero and negative sizes, before the divisions
    // below.
    if (!(tw > 0) || !(th > 0))
        return;
    float w = a.rect.z - a.rect.x, h = a.rect.w - a.rect.y;
    if (!(w > 0) || !(h > 0))
        return;
    // Kept as doubles because the product for a huge widget and a tiny tile could overflow an int.
    double cols = std::ceil(w / tw), rows = std::ceil(h / th);
    if (cols * rows > kMaxTiles && !warnedTiles_) {
        warnedTiles_ = true;
        engine::Log::Warning("UISprite '" + name() + "': more than " + std::to_string(kMaxTiles) +
                             " tiles; the rest is left out");
    }
    int quads = 0;
    for (int r = 0; r < rows && quads < kMaxTiles; ++r) {
        float y = a.rect.y + static_cast<float>(r) * th;
        float y1 = std::min(y + th, a.rect.w);
        float v1 = a.uv.y + (a.uv.w - a.uv.y) * ((y1 - y) / th);
        for (int c = 0; c < cols && quads < kMaxTiles; ++c, ++quads) {
            // Example: tiles 40 wide in a widget 100 wide give 3 columns. The third starts at 80,
            // is cut to 20, and its texture range ends halfway, so the image is cropped and not
            // squeezed.
            float x = a.rect.x + static_cast<float>(c) * tw;
            float x1 = std::min(x + tw, a.rect.z);
            float u1 = a.uv.x + (a.uv.z - a.uv.x) * ((x1 - x) / tw);
            out.AddQuad(x, y, x1, y1, a.uv.x, a.uv.y, u1, v1, a.color);
        }
    }
}

void UISprite::FillFilled(const SpriteFillArgs& a, UIGeometry& out) const {
    float amount = std::clamp(fillAmount_, 0.0f, 1.0f);
    if (!(amount > 0))
        return;
    float x0 = a.rect.x, y0 = a.rect.y, x1 = a.rect.z, y1 = a.rect.w;
    float u0 = a.uv.x, v0 = a.uv.y, u1 = a.uv.z, v1 = a.uv.w;
    if (fillDirection_ == FillDirection::Horizontal) {
        // Position and texture are cut by the same share, so the image is cropped and not
        // squeezed. With x from -50 to 50 and an amount of 0.25, the quad covers -50 to -25, or 25
        // to 50 when inverted.
        float w = (x1 - x0) * amount, du = (u1 - u0) * amount;
        if (invert_) {
            x0 = x1 - w;
            u0 = u1 - du;
        } else {
            x1 = x0 + w;
            u1 = u0 + du;
        }
    } else if (fillDirection_ == FillDirection::Vertical) {
        float h = (y1 - y0) * amount, dv = (v1 - v0) * amount;
        if (invert_) {
            y0 = y1 - h;
            v0 = v1 - dv;
        } else {
            y1 = y0 + h;
            v1 = v0 + dv;
        }
    }
    out.AddQuad(x0, y0, x1, y1, u0, v0, u1, v1, a.color);
}

}  // namespace toolkit
