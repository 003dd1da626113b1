#pragma once
// A mesh asset as data: a name, vertex and sub-mesh counts and bounds. Combining takes entries
// of a mesh and its sub-mesh (sub-mesh merging off, matrices off) and makes a new mesh with one
// sub-mesh per entry, the vertex counts summed and the bounds around all entries'.

#include <memory>
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/AssetKinds.h"
#include "engine/Bounds.h"
#include "engine/Handle.h"

namespace engine {

class Mesh final : public Asset {
public:
    using BaseAsset = Asset;
    Mesh(std::string name, int vertexCount, int subMeshCount, const Bounds& bounds);
    static Mesh* Create(std::string name, int vertexCount, int subMeshCount, const Bounds& bounds);

    int vertexCount() const { return vertexCount_; }
    int subMeshCount() const { return subMeshCount_; }
    const Bounds& bounds() const { return bounds_; }

    struct CombineInstance {
        Handle<Mesh> mesh;
        int subMeshIndex = 0;
    };
    // A new loose mesh "Combined Mesh"; entries without a live mesh are skipped.
    static Mesh* CombineMeshes(const std::vector<CombineInstance>& entries,
                               bool mergeSubMeshes = false, bool useMatrices = false);

    // {"vertexCount": n, "subMeshCount": k, "bounds": {"center": [x,y,z], "size": [x,y,z]}}.
    static std::unique_ptr<Asset> Decode(const AssetPayload& payload, std::string& error);

private:
    int vertexCount_;
    int subMeshCount_;
    Bounds bounds_;
};

}  // namespace engine
