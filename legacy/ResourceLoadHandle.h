#pragma once
// The handle of an asynchronous asset load. Reading the asset hands it (and the reference it
// carries) over to the caller; Clear gives the handle up and returns a reference it still holds.

#include "engine/Asset.h"
#include "engine/Handle.h"
#include "legacy/ResourceHandleBase.h"

namespace GameResource {

class ResourceLoadHandle : public ResourceHandleBase {
public:
    // Answers the asset and forgets it.
    engine::Asset* TakeAsset() {
        engine::Asset* asset = asset_.get();
        asset_.reset();
        return asset;
    }
    void SetAsset(engine::Asset* asset) { asset_ = asset; }
    // Without handing over.
    engine::Asset* PeekAsset() const { return asset_.get(); }
    void Clear();

private:
    engine::Handle<engine::Asset> asset_;
};

}  // namespace GameResource
