#pragma once
// 512 x 512 benchmark maps (side 1, offset 0, one area) and fixed query sets, all built
// from fixed seeds so that every run measures the same work.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "world/Grid.h"

namespace world_bench {

enum class MapKind { Open, Random20, Maze, Rooms };

struct Query {
    glm::vec2 from;  // grid points of walkable cells
    glm::vec2 to;
};

struct BenchMap {
    std::unique_ptr<Solvane::Scene::Grid> grid;
    std::vector<Query> queries;
};

constexpr std::int32_t kMapSide = 512;
constexpr std::size_t kQueryCount = 64;

// Built once per kind and kept for the whole run.
const BenchMap& GetMap(MapKind kind);

}  // namespace world_bench
