/*
 * Draws a texture as a single quad, stretching the part chosen by uvRect_ over the widget's
 * drawing rectangle in the widget's colour; the default rectangle of 0 to 1 takes the whole
 * texture.
 */
#include "toolkit/UITexture.h"

#include "engine/ComponentRegistry.h"

namespace toolkit {

const bool UITexture::registered_ = (engine::DefineComponent<UITexture>("toolkit.UITexture")
                                         .Base<UIWidget>()
                                         .Field("mainTexture", &UITexture::mainTexture_)
                                         .Field("uvRect", &UITexture::uvRect_),
                                     true);

void UITexture::OnFill(UIGeometry& out) const {
    engine::Vector4 d = drawingDimensions();
    out.AddQuad(d.x, d.y, d.z, d.w, uvRect_.xMin(), uvRect_.yMin(), uvRect_.xMax(), uvRect_.yMax(),
                color_);
}

}  // namespace toolkit
