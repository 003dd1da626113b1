#pragma once
// A process-wide pool of the toolkit's geometry lists (vertices, texture coordinates, colours),
// each kind a map from capacity (ascending) to a stack of lists. Pushing moves a list into the
// pool under its current capacity; pulling takes the smallest pooled list that holds the vertex
// count, cleared, or else grows the caller's own list. One thread at a time.

#include <climits>
#include <cstddef>
#include <map>
#include <stack>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector.h"
#include "toolkit/UIGeometry.h"

class CacheGemetries {
public:
    template <typename T>
    using Pool = std::map<int, std::stack<std::vector<T>>>;

    static inline Pool<engine::Vector3> cachedListsOfVector3List;
    static inline Pool<engine::Vector2> cachedListsOfVector2List;
    static inline Pool<engine::Color> cachedListsOfColorList;

    // Moves each list into the pool; lists are not cleared on the way in.
    static void PushToCachedGeometries(std::vector<engine::Vector3>& verts,
                                       std::vector<engine::Vector2>& uvs,
                                       std::vector<engine::Color>& cols);
    static void PushToCachedGeometries(toolkit::UIGeometry& geometry);

    static void PullFromCachedGeometries(int vertexCount, std::vector<engine::Vector3>& verts,
                                         std::vector<engine::Vector2>& uvs,
                                         std::vector<engine::Color>& cols);
    static void PullFromCachedGeometries(int vertexCount, toolkit::UIGeometry& geometry);

    // The generic pair behind the above, for lists of any element kind (object references too).
    template <typename T>
    static void PushToCache(Pool<T>& pool, std::vector<T>& list) {
        const int capacity =
            list.capacity() > INT_MAX ? INT_MAX : static_cast<int>(list.capacity());
        pool[capacity].push(std::move(list));
        list = std::vector<T>();
    }

    template <typename T>
    static void PullFromCache(Pool<T>& pool, int vertexCount, std::vector<T>& slot) {
        for (auto it = pool.lower_bound(vertexCount); it != pool.end(); ++it) {
            if (!it->second.empty()) {
                slot = std::move(it->second.top());
                it->second.pop();
                slot.clear();
                return;
            }
        }
        if (vertexCount > 0 && slot.capacity() < static_cast<std::size_t>(vertexCount)) {
            slot.reserve(static_cast<std::size_t>(vertexCount));
        }
    }
};
