// Ground sampling and terrain presence through the engine's ray casts, over box and
// height-field colliders on the ground layer "Phy".

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "tests/world/TerrainFixture.h"

namespace {

using engine::Vector3;
using Solvane::Scene::MapTerrain;
using world_test::kPhyLayer;
using world_test::TerrainTest;

class TerrainGroundTest : public TerrainTest {
protected:
    // A box whose top face lies at height `top`, covering X and Z from -10 to 10.
    engine::GameObject* Ground(float top, int layer = kPhyLayer) {
        auto* go = engine::GameObject::Create("ground");
        go->SetLayer(layer);
        go->transform()->SetPosition(Vector3{0, top - 0.5f, 0});
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(Vector3{20, 1, 20});
        return go;
    }
};

TEST_F(TerrainGroundTest, FirstRayFindsTheGroundBelowAPoint) {
    Ground(2.0f);
    EXPECT_EQ(MapTerrain::SampleTerrainPosition(Vector3{3, 10, 4}), (Vector3{3, 2, 4}));
    EXPECT_EQ(MapTerrain::hitOrigin, (Vector3{3, 110, 4}));
    // Rays on other layers are not seen.
    Ground(50.0f, 0);
    EXPECT_EQ(MapTerrain::SampleTerrainPosition(Vector3{3, 10, 4}), (Vector3{3, 2, 4}));
}

TEST_F(TerrainGroundTest, PointHighAboveTheGroundFallsBackToItsCellsRay) {
    Ground(0.0f);
    LoadPicture({".....", ".....", ".....", ".....", "....#"});
    // 150 above the ground: the first ray starts 250 above and ends 50 above it. The cell
    // (4, 3) is walkable, so the second ray from its point at height 200 finds the ground.
    EXPECT_EQ(MapTerrain::SampleTerrainPosition(Vector3{3, 150, 4}), (Vector3{3, 0, 4}));
    // Over a blocked cell there is no second ray: the point stays.
    EXPECT_EQ(MapTerrain::SampleTerrainPosition(Vector3{4, 150, 4}), (Vector3{4, 150, 4}));
    // Without any ground the point stays too.
    EXPECT_EQ(MapTerrain::SampleTerrainPosition(Vector3{30, 1, 30}), (Vector3{30, 1, 30}));
}

TEST_F(TerrainGroundTest, HeightFieldGivesTheSlopedHeight) {
    auto* go = engine::GameObject::Create("terrain");
    go->SetLayer(kPhyLayer);
    auto* field = go->AddComponent<engine::HeightFieldCollider>();
    field->SetSize(Vector3{10, 4, 10});
    // Height 0 along z = 0 rising to 4 along z = 10.
    ASSERT_TRUE(field->SetHeights(2, 2, {0, 0, 1, 1}));
    const Vector3 p = MapTerrain::SampleTerrainPosition(Vector3{3, 20, 5});
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_TRUE(terrain().CheckInTerrain(Vector3{3, -500, 5}));  // the ray starts at 100
    EXPECT_FALSE(terrain().CheckInTerrain(Vector3{12, 0, 5}));
}

TEST_F(TerrainGroundTest, SetsObjectsOntoTheGround) {
    Ground(1.0f);
    auto* walker = engine::GameObject::Create("walker");
    walker->transform()->SetPosition(Vector3{2, 5, 3});
    MapTerrain::SampleTerrainPositionAndSetPos(walker);
    EXPECT_EQ(walker->transform()->position(), (Vector3{2, 1, 3}));
    MapTerrain::SampleTerrainPositionAndSetPos(walker->transform(), Vector3{-4, 9, 6});
    EXPECT_EQ(walker->transform()->position(), (Vector3{-4, 1, 6}));
    MapTerrain::SampleTerrainPositionAndSetPos(static_cast<engine::GameObject*>(nullptr));
}

TEST_F(TerrainGroundTest, WalkPointAndDetourStandOnTheGround) {
    Ground(1.5f);
    LoadPicture({"......", "......", "......"});
    EXPECT_EQ(terrain().GetWalkPoint(Vector3{0, 0, 1}, 90, 100.0f), (Vector3{5, 1.5f, 1}));
}

}  // namespace
