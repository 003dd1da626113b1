/*
 * Makes meshes that are only counts and bounds, either directly, by combining others or from a
 * JSON description. Combining and decoding both gather their totals in locals first and construct
 * the mesh last, so no half-filled mesh is ever seen.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include "engine/detail/AssetJson.h"

namespace engine {

Mesh::Mesh(std::string name, int vertexCount, int subMeshCount, const Bounds& bounds)
    : Asset(std::move(name)),
      vertexCount_(vertexCount),
      subMeshCount_(subMeshCount),
      bounds_(bounds) {}

Mesh* Mesh::Create(std::string name, int vertexCount, int subMeshCount, const Bounds& bounds) {
    return Asset::Make<Mesh>(std::move(name), vertexCount, subMeshCount, bounds);
}

Mesh* Mesh::CombineMeshes(const std::vector<CombineInstance>& entries, bool mergeSubMeshes,
                          bool useMatrices) {
    (void)useMatrices;  // transforms are ignored either way: meshes are data here
    int vertices = 0;
    int subMeshes = 0;
    Bounds bounds;
    bool first = true;
    for (const auto& entry : entries) {
        const Mesh* m = entry.mesh.get();
        if (!m)
            continue;
        vertices += m->vertexCount();
        // Counts one sub-mesh per live entry, whatever the mesh's own count is: meshes of 100 and
        // 50 vertices give 150 vertices and two sub-meshes.
        ++subMeshes;
        // The first live mesh sets the box outright; encapsulating into the default box would pull
        // that box into the result.
        if (first)
            bounds = m->bounds();
        else
            bounds.Encapsulate(m->bounds());
        first = false;
    }
    // With no live entry the count stays 0, even when merging.
    if (mergeSubMeshes && subMeshes > 0)
        subMeshes = 1;
    return Create("Combined Mesh", vertices, subMeshes, bounds);
}

namespace {

// A missing key counts as success and leaves out unchanged, so the caller's initial value serves
// as the default. The numbers are collected in a local array, so out is written only once all
// three have passed.
bool ReadVector(const Json& d, const char* key, Vector3& out, std::string& error) {
    auto it = d.find(key);
    if (it == d.end())
        return true;
    if (!it->is_array() || it->size() != 3) {
        error = std::string("\"") + key + "\" must be an array of three numbers";
        return false;
    }
    float v[3];
    for (int i = 0; i < 3; ++i) {
        const Json& n = (*it)[std::size_t(i)];
        if (!n.is_number() || !std::isfinite(n.get<double>())) {
            error = std::string("\"") + key + "\" must be an array of three numbers";
            return false;
        }
        v[i] = n.get<float>();
    }
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

}  // namespace

std::unique_ptr<Asset> Mesh::Decode(const AssetPayload& payload, std::string& error) {
    auto d = detail::ParseDescription(payload.bytes, error);
    if (!d)
        return nullptr;
    // These starting values stand when a key is absent: no vertices and one sub-mesh. The limits
    // passed below are 1073741824 vertices and 65536 sub-meshes.
    int vertices = 0;
    int subMeshes = 1;
    if (!detail::OptionalInt(*d, "vertexCount", vertices, 0, 1 << 30, error) ||
        !detail::OptionalInt(*d, "subMeshCount", subMeshes, 0, 1 << 16, error))
        return nullptr;
    Vector3 center, size;
    if (auto it = d->find("bounds"); it != d->end()) {
        if (!it->is_object()) {
            error = "\"bounds\" must be an object";
            return nullptr;
        }
        if (!ReadVector(*it, "center", center, error) || !ReadVector(*it, "size", size, error))
            return nullptr;
    }
    return std::make_unique<Mesh>(payload.name, vertices, subMeshes, Bounds(center, size));
}

}  // namespace engine
