// Script registration of labels with inline symbols, and the toolkit pieces they are set up
// with when nothing registered those before: widgets (size, depth, pivot), labels (text and
// print settings), sprites (atlas and sprite name) and atlases (made by name, sprites added
// by rectangle).

#include <string>
#include <tuple>
#include <vector>

#include "engine/Asset.h"
#include "engine/Transform.h"
#include "luabind/EngineTypes.h"
#include "luabind/Luabind.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UISprite.h"
#include "toolkit/text/UILabel.h"
#include "ui/SymbolLabel.h"
#include "ui/UiBindings.h"

namespace {

using toolkit::UIAtlas;
using toolkit::UILabel;
using toolkit::UISprite;
using toolkit::UIWidget;

// Each class is registered only if the state does not know it yet, so a fuller binding made
// earlier stays in force and gains nothing from here. UIWidget comes first because the label and
// sprite classes name it as their base.
void BindToolkitPieces(luabind::State& state) {
    if (!luabind::IsRegistered<UIWidget>(state))
        luabind::Class<UIWidget, luabind::Bases<engine::MonoBehaviour>>(state, "UIWidget")
            .Property(
                "width", [](const UIWidget& w) { return w.width(); },
                [](UIWidget& w, int width) { w.SetWidth(width); })
            .Property(
                "height", [](const UIWidget& w) { return w.height(); },
                [](UIWidget& w, int height) { w.SetHeight(height); })
            .Property(
                "depth", [](const UIWidget& w) { return w.depth(); },
                [](UIWidget& w, int depth) { w.SetDepth(depth); })
            .Property(
                "pivot", [](const UIWidget& w) { return static_cast<int>(w.pivot()); },
                [](UIWidget& w, int pivot) {
                    // Scripts pass the pivot as a plain integer, so the range is checked before
                    // the cast to the enum. A value such as -1, or one above BottomRight, is
                    // ignored and the pivot stays as it was.
                    if (pivot >= 0 && pivot <= static_cast<int>(toolkit::Pivot::BottomRight))
                        w.SetPivot(static_cast<toolkit::Pivot>(pivot));
                });
    if (!luabind::IsRegistered<UILabel>(state))
        luabind::Class<UILabel, luabind::Bases<UIWidget>>(state, "UILabel")
            .Property(
                "text", [](const UILabel& l) { return l.text(); },
                [](UILabel& l, std::string text) { l.SetText(std::move(text)); })
            .Property(
                "fontSize", [](const UILabel& l) { return l.fontSize(); },
                [](UILabel& l, int size) { l.SetFontSize(size); })
            .Property(
                "spacingX", [](const UILabel& l) { return l.spacingX(); },
                [](UILabel& l, int spacing) { l.SetSpacingX(spacing); })
            .Property(
                "spacingY", [](const UILabel& l) { return l.spacingY(); },
                [](UILabel& l, int spacing) { l.SetSpacingY(spacing); });
    // Only the sprite name is added here; size, depth and pivot come from the UIWidget base.
    if (!luabind::IsRegistered<UISprite>(state))
        luabind::Class<UISprite, luabind::Bases<UIWidget>>(state, "UISprite")
            .Property(
                "spriteName", [](const UISprite& s) { return s.spriteName(); },
                [](UISprite& s, std::string name) { s.SetSpriteName(std::move(name)); });
    // An atlas derives from engine::Object and is no component, so scripts get a constructor for
    // it instead of finding it on a game object.
    if (!luabind::IsRegistered<UIAtlas>(state))
        luabind::Class<UIAtlas, luabind::Bases<engine::Object>>(state, "UIAtlas")
            .Constructor([](const std::string& name) {
                return engine::Handle<UIAtlas>(engine::Asset::Make<UIAtlas>(name));
            })
            .Method("AddSprite",
                    [](UIAtlas& atlas, const std::string& name, float x, float y, float width,
                       float height) {
                        // The four numbers fill the rectangle in the order x, y, width, height. A
                        // sprite added as "01" can be named by the token "#01#", provided it is in
                        // the atlas before the label's Init caches the list of names.
                        atlas.AddSprite({name, {x, y, width, height}});
                    })
            .Method("GetListOfSprites", &UIAtlas::GetListOfSprites);
}

}  // namespace

// The toolkit classes go first, since the label and atlas fields below have handles to them as
// their types. SymbolLabel itself is registered without a check for an earlier registration.
void UiBindings::BindSymbolLabel(luabind::State& state) {
    BindToolkitPieces(state);
    luabind::Class<SymbolLabel, luabind::Bases<engine::MonoBehaviour>>(state, "SymbolLabel")
        .Field("label", &SymbolLabel::label)
        .Field("atlas", &SymbolLabel::atlas)
        .Field("symbolParent", &SymbolLabel::symbolParent)
        .Field("symbolSize", &SymbolLabel::symbolSize)
        .Field("offsetX", &SymbolLabel::offsetX)
        .Field("offsetY", &SymbolLabel::offsetY)
        .Field("calTraLine", &SymbolLabel::calTraLine)
        .Method("UpdateLabel", &SymbolLabel::UpdateLabel)
        .Method("Clear", &SymbolLabel::Clear)
        .Method("GetSymTxtSizeToPlaceTxtSize", &SymbolLabel::GetSymTxtSizeToPlaceTxtSize)
        .Method("UpdateCharacterPosition", &SymbolLabel::UpdateCharacterPosition)
        .Static("_UpdateCharacterPosition",
                [](UILabel* label, const std::string& text) {
                    // Local lists keep this call from overwriting the shared positions, and the
                    // two output parameters become two results for the script. The label's text is
                    // still replaced by the given one; a null label gives two empty lists.
                    std::vector<engine::Vector3> verts;
                    std::vector<int> indices;
                    SymbolLabel::_UpdateCharacterPosition(label, text, verts, indices);
                    return std::make_tuple(verts, indices);
                })
        .Method("CalculateSinglePosition",
                [](SymbolLabel& self, int index, bool force) {
                    // The native name is overloaded, so a lambda picks the member version; a bare
                    // method pointer would be ambiguous.
                    return self.CalculateSinglePosition(index, force);
                })
        .Static("CalculateSinglePosition",
                [](UILabel* label, const std::string& text, int index, bool force) {
                    // With force, this sets the label's text and refills the shared lists; without
                    // it, label and text go unused and the last measurement answers.
                    return SymbolLabel::CalculateSinglePosition(label, text, index, force);
                })
        .Property("symbolCount",
                  [](const SymbolLabel& self) { return static_cast<int>(self.symbols.size()); });
}
