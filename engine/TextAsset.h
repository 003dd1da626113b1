#pragma once
// A text asset: a source file's bytes, read as UTF-8 text or as raw bytes (scripts, tables,
// the packaged version records).

#include <memory>
#include <string>
#include <string_view>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "engine/Bytes.h"

namespace engine {

class TextAsset final : public Asset {
public:
    using BaseAsset = Asset;
    TextAsset(std::string name, Bytes bytes);

    std::string_view text() const {
        return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
    }
    const Bytes& bytes() const { return bytes_; }

    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    Bytes bytes_;
};

}  // namespace engine
