/*
 * Registers UIFont under the asset kind "font" during static initialization, and builds a font
 * from a payload in two steps: bytes to a parsed JSON description, then that to a FontDescription.
 */
#include "toolkit/text/UIFont.h"

#include "engine/detail/AssetJson.h"
#include "toolkit/text/FontDescriptionJson.h"

namespace toolkit {

const bool UIFont::registered_ =
    engine::AssetKinds::Define<UIFont>("font", &UIFont::Decode) != nullptr;

UIFont::UIFont(std::string name, FontDescription description)
    : engine::Asset(std::move(name)), description_(std::move(description)) {}

UIFont::~UIFont() = default;

// A failure in either step returns null; both steps get the caller's error string.
std::unique_ptr<engine::Asset> UIFont::Decode(const engine::AssetPayload& payload,
                                              std::string& error) {
    auto d = engine::detail::ParseDescription(payload.bytes, error);
    if (!d)
        return nullptr;
    auto description = ReadFontDescription(*d, error);
    if (!description)
        return nullptr;
    return std::make_unique<UIFont>(payload.name, std::move(*description));
}

}  // namespace toolkit
