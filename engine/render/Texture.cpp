/*
 * Builds image assets from PNG bytes, reading only the size and keeping the image encoded.
 */
#include "engine/render/Texture.h"

#include "engine/PngInfo.h"

namespace engine {

Texture2D::Texture2D(std::string name, int width, int height, Bytes encoded)
    : Texture(std::move(name), width, height), encoded_(std::move(encoded)) {}

std::unique_ptr<Asset> Texture2D::Decode(const AssetPayload& payload, std::string& error) {
    // A view of the payload without copying; the texture gets its own copy below, so it doesn't
    // depend on the payload's lifetime.
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(payload.bytes.data()),
                                        payload.bytes.size());
    auto size = ReadPngSize(bytes, error);
    if (!size)
        return nullptr;
    return std::make_unique<Texture2D>(payload.name, size->width, size->height,
                                       Bytes(bytes.begin(), bytes.end()));
}

}  // namespace engine
