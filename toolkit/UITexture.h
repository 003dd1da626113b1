#pragma once
// A widget that draws one texture (or a part of it given by the UV rectangle) as one quad.

#include "engine/render/RenderAssetRef.h"
#include "toolkit/UIWidget.h"

namespace toolkit {

class UITexture : public UIWidget {
public:
    const engine::TextureRef& mainTexture() const { return mainTexture_; }
    void SetMainTexture(const engine::TextureRef& texture) { mainTexture_ = texture; }
    const engine::Rect& uvRect() const { return uvRect_; }
    void SetUVRect(const engine::Rect& rect) { uvRect_ = rect; }

    engine::Object* material() const override { return mainTexture_.get(); }

protected:
    void OnFill(UIGeometry& out) const override;

private:
    static const bool registered_;
    engine::TextureRef mainTexture_;
    engine::Rect uvRect_{0, 0, 1, 1};
};

}  // namespace toolkit
