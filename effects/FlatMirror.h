#pragma once
// A flat reflective surface placed by scene data. Each time a camera is about to draw the
// surface, it renders the scene mirrored in the surface's plane as mirrorCamera sees it, and
// hands the reflection ("_ReflectionTex", where the material has it) and the matrix that maps
// the surface into the reflection ("_ProjMatrix", on every material) to the shared materials of
// its renderer, taken once on first use.

#include <vector>

#include "effects/PlanarReflection.h"
#include "engine/render/RenderAssetRef.h"

class FlatMirror : public PlanarReflection {
public:
    engine::Handle<engine::Camera> mirrorCamera;

    // The renderer's shared materials, taken on first use and kept.
    const std::vector<engine::MaterialRef>& materials();

protected:
    void OnWillRenderObject() override;

private:
    void ApplyToMaterials(engine::Camera& viewing);

    std::vector<engine::MaterialRef> _materials;
    bool materialsTaken_ = false;
};
