/*
 * Registers the image's fields for scene data and keeps fill amounts set from code between 0 and
 * 1.
 */
#include "toolkit/builtin/Image.h"

#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/Mathf.h"
#include "engine/render/Texture.h"

namespace toolkit::builtin {

const bool Image::registered_ = (engine::DefineComponent<Image>("builtin.Image")
                                     .Field("texture", &Image::texture)
                                     .Field("color", &Image::color)
                                     .Field("raycastTarget", &Image::raycastTarget, true)
                                     .Field("fillAmount", &Image::fillAmount_, 1.0f),
                                 true);

void Image::SetFillAmount(float amount) {
    // NaN compares false with both limits, so it is caught before clamping; 1.5 becomes 1 and -0.2
    // becomes 0.
    fillAmount_ = std::isnan(amount) ? 0.0f : engine::Mathf::Clamp01(amount);
}

}  // namespace toolkit::builtin
