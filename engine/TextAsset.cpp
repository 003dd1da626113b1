/*
 * Builds text assets by copying the payload's bytes unchanged; Decode doesn't validate UTF-8 and
 * leaves the error string untouched.
 */
#include "engine/TextAsset.h"

namespace engine {

TextAsset::TextAsset(std::string name, Bytes bytes)
    : Asset(std::move(name)), bytes_(std::move(bytes)) {}

std::unique_ptr<Asset> TextAsset::Decode(const AssetPayload& payload, std::string&) {
    return std::make_unique<TextAsset>(payload.name,
                                       Bytes(payload.bytes.begin(), payload.bytes.end()));
}

}  // namespace engine
