/*
 * Answers ray casts by testing the whole collider list on each call. Hits rejects unusable rays
 * and gathers one hit per matching collider; Raycast then takes the smallest distance, while
 * RaycastAll sorts. Hits keeps creation order, and both selections depend on it to settle equal
 * distances.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/physics/Collider.h"

namespace engine {

namespace {

bool InMask(int layer, int mask) {
    // The range test must come first, since shifting by a negative count or by 32 or more is
    // undefined. Mask 5 (binary 101) admits layers 0 and 2.
    return layer >= 0 && layer <= 31 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

// Every participating collider's hit, in collider creation order.
std::vector<RaycastHit> Hits(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    // The negated comparison also rejects a NaN distance; zero is still allowed.
    if (ray.direction.sqrMagnitude() == 0 || !(maxDistance >= 0))
        return hits;
    for (Collider* c : Collider::all()) {
        if (!c->participates() || !InMask(c->layer(), layerMask))
            continue;
        RaycastHit hit;
        if (c->Raycast(ray, hit, maxDistance))
            hits.push_back(hit);
    }
    return hits;
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    auto hits = Hits(ray, maxDistance, layerMask);
    if (hits.empty())
        return false;
    // min_element returns the first of equal minimums; on a miss the caller's hit stays untouched.
    auto nearest = std::min_element(
        hits.begin(), hits.end(),
        [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    hit = *nearest;
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask) {
    RaycastHit ignored;
    return Raycast(Ray(origin, direction), ignored, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    auto hits = Hits(ray, maxDistance, layerMask);
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    });
    return hits;
}

}  // namespace engine
