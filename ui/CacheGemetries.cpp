/*
 * Moves a geometry's three lists into and out of the static pools by calling the header's
 * templates once per list. The lists are pooled independently, so one pull may combine lists from
 * different pushes.
 */
#include "ui/CacheGemetries.h"

void CacheGemetries::PushToCachedGeometries(std::vector<engine::Vector3>& verts,
                                            std::vector<engine::Vector2>& uvs,
                                            std::vector<engine::Color>& cols) {
    PushToCache(cachedListsOfVector3List, verts);
    PushToCache(cachedListsOfVector2List, uvs);
    PushToCache(cachedListsOfColorList, cols);
}

void CacheGemetries::PushToCachedGeometries(toolkit::UIGeometry& geometry) {
    PushToCachedGeometries(geometry.verts, geometry.uvs, geometry.cols);
}

void CacheGemetries::PullFromCachedGeometries(int vertexCount, std::vector<engine::Vector3>& verts,
                                              std::vector<engine::Vector2>& uvs,
                                              std::vector<engine::Color>& cols) {
    // With pooled capacities 64 and 256, a count of 100 takes the 256 list. The list it replaces
    // is not pooled, so push first to keep its storage.
    PullFromCache(cachedListsOfVector3List, vertexCount, verts);
    PullFromCache(cachedListsOfVector2List, vertexCount, uvs);
    PullFromCache(cachedListsOfColorList, vertexCount, cols);
}

void CacheGemetries::PullFromCachedGeometries(int vertexCount, toolkit::UIGeometry& geometry) {
    PullFromCachedGeometries(vertexCount, geometry.verts, geometry.uvs, geometry.cols);
}
