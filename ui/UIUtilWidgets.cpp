// The interface utilities' widget operations.

#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Texture.h"
#include "toolkit/UIAtlas.h"
#include "toolkit/UISprite.h"
#include "toolkit/UITexture.h"
#include "ui/UIUtil.h"

namespace Core::Utilities {

namespace {

// Width w and the height of a picture of that size; a zero-width picture has no aspect.
void Resize(toolkit::UIWidget* widget, int w, float pictureWidth, float pictureHeight) {
    if (pictureWidth <= 0)
        return;
    // A width of 0 or less asks for the picture's own width, and the height then follows as the
    // picture's own too.
    if (w <= 0)
        w = static_cast<int>(pictureWidth);
    widget->SetWidth(w);
    // The division is done in float, since whole numbers would lose the ratio, and the fraction is
    // dropped: width 100 for a 300 by 200 picture gives 66.67, stored as 66.
    widget->SetHeight(
        static_cast<int>(std::trunc(static_cast<float>(w) / pictureWidth * pictureHeight)));
}

}  // namespace

void UIUtil::SetUISpriteName(engine::GameObject* object, std::string_view name) {
    if (!object)
        return;
    if (auto* sprite = object->GetComponent<toolkit::UISprite>())
        sprite->SetSpriteName(std::string(name));
}

// Fits the height to the aspect of what the widget shows. A texture widget uses its main texture,
// a sprite its rectangle in the atlas; other widgets, or ones whose picture is not found, keep
// their size.
void UIUtil::AdjustHeight(toolkit::UIWidget* widget, int w) {
    if (!widget)
        return;
    if (auto* texture = dynamic_cast<toolkit::UITexture*>(widget)) {
        if (engine::Texture* picture = texture->mainTexture().get())
            Resize(widget, w, static_cast<float>(picture->width()),
                   static_cast<float>(picture->height()));
        return;
    }
    if (auto* sprite = dynamic_cast<toolkit::UISprite*>(widget)) {
        // The size can only be looked up in a UIAtlas; another kind of atlas, or none, leaves data
        // null.
        auto* atlas = dynamic_cast<toolkit::UIAtlas*>(sprite->atlas().get());
        const toolkit::AtlasSprite* data = atlas ? atlas->GetSprite(sprite->spriteName()) : nullptr;
        if (data)
            Resize(widget, w, data->rect.width, data->rect.height);
    }
}

void UIUtil::SetMaterialUV(toolkit::UITexture* widget, float x, float y) {
    if (!widget)
        return;
    // Starts from the current rectangle so that its width and height stay and only the offset
    // moves.
    engine::Rect uv = widget->uvRect();
    uv.x = x;
    uv.y = y;
    widget->SetUVRect(uv);
}

}  // namespace Core::Utilities
