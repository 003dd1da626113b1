#pragma once
// Textures: Texture is the base of every texture kind (width and height in pixels); Texture2D
// is the image asset, keeping its PNG file's bytes (pixels are never decoded here).

#include <memory>
#include <string>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "engine/Bytes.h"

namespace engine {

class Texture : public Asset {
public:
    using BaseAsset = Asset;
    int width() const { return width_; }
    int height() const { return height_; }

protected:
    Texture(std::string name, int width, int height)
        : Asset(std::move(name)), width_(width), height_(height) {}
    int width_;
    int height_;
};

class Texture2D final : public Texture {
public:
    using BaseAsset = Texture;
    Texture2D(std::string name, int width, int height, Bytes encoded = {});

    // The PNG file's bytes (empty for textures made at run time).
    const Bytes& encodedBytes() const { return encoded_; }

    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    Bytes encoded_;
};

}  // namespace engine
