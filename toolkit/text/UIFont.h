#pragma once
// A font asset (kind "font"): the glyph metrics the text printer lays text out with. Labels
// that reference one print with its description; labels without one use the built-in
// description. Loaded from bundles and the resource store like every asset kind; the toolkit
// defines the kind itself, so the engine does not know it.

#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "toolkit/text/FontDescription.h"

namespace toolkit {

class UIFont : public engine::Asset {
public:
    using BaseAsset = engine::Asset;
    UIFont(std::string name, FontDescription description);
    ~UIFont() override;

    const FontDescription& description() const { return description_; }
    void SetDescription(FontDescription description) { description_ = std::move(description); }

    // The kind's decoder: the JSON description of FontDescriptionJson.h.
    static std::unique_ptr<engine::Asset> Decode(const engine::AssetPayload& payload,
                                                 std::string& error);

private:
    static const bool registered_;
    FontDescription description_;
};

}  // namespace toolkit
