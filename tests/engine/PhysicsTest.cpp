// Ray casts against box, plane, mesh and height-field colliders.

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PlaneCollider.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using engine::Vector3;

// Each axis is compared on its own with an absolute tolerance, so a failure message names the
// component that is off. The reported position is in this helper, not in the test that called it.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class PhysicsTest : public EngineFixture {
protected:
    // The base set-up comes first, then a player is started, so each test begins with a running
    // engine and adds its colliders by hand.
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
    }
    // Builds an object that carries one component of type T. Position and layer are set before the
    // component is added, so the collider joins an object that is already in place. Without
    // arguments the object sits at the origin on layer 0.
    template <class T>
    T* Make(const std::string& name, Vector3 position = {}, int layer = 0) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->SetLayer(layer);
        return go->AddComponent<T>();
    }
    // Reduces a cast to a string that can be compared in one line. The hit is read only after the
    // cast has answered true; otherwise the answer is "miss", so no collider in these tests may
    // carry that name. The default mask of -1 has all bits set and lets every layer through.
    static std::string HitName(const Vector3& origin, const Vector3& direction,
                               float maxDistance = Physics::kInfinity, int mask = -1) {
        RaycastHit hit;
        if (!Physics::Raycast(origin, direction, hit, maxDistance, mask))
            return "miss";
        return hit.collider->name();
    }
};

TEST_F(PhysicsTest, BoxHitGivesPointDistanceNormalAndCollider) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 10});
    box->SetSize({2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.transform(), box->transform());
    // The box is 2 deep and centred at z 10, so its near face lies at z 9.
    EXPECT_NEAR(hit.distance, 9, 1e-5f);
    ExpectNear(hit.point, {0, 0.5f, 9});
    ExpectNear(hit.normal, {0, 0, -1});
    // A limit of 8.9 ends 0.1 short of the face. The next two rays fail for other reasons: y 3
    // passes above the top at y 1, and the last one points away from the box.
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 8.9f));
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
}

TEST_F(PhysicsTest, BoxFollowsRotationScaleAndCentre) {
    auto* box = Make<BoxCollider>("Box", {10, 0, 0});
    // The centre is in local units, so the scale set next doubles the offset: 1 becomes world y 2.
    box->SetCenter({0, 1, 0});
    box->transform()->SetLocalScale({2, 2, 2});  // the box spans y 1..3 in world space
    box->transform()->SetEulerAngles({0, 45, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {1, 0, 0}, hit));
    // A unit box scaled by 2 and turned 45 degrees shows its edge: sqrt(2) from the centre.
    EXPECT_NEAR(hit.distance, 10 - std::sqrt(2.0f), 1e-4f);
    // The ray meets the vertical edge where two faces join, with normals along (-1, 0, -1) and
    // (-1, 0, 1). Both are equally near, and this pins which of them the tie gives.
    ExpectNear(hit.normal, Vector3(-1, 0, -1).normalized());
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, hit));
}

TEST_F(PhysicsTest, RayStartingInsideABoxDoesNotHitIt) {
    Make<BoxCollider>("Around", {0, 0, 0})->SetSize({4, 4, 4});
    Make<BoxCollider>("Beyond", {0, 0, 10});
    // The ray starts at the middle of "Around", which spans -2 to 2 on each axis. Leaving through
    // its far side does not count as a hit, so the box behind it answers.
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Beyond");
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, -1}), "miss");
    // From outside, the near face at z -2 is only 3 away, well before "Beyond".
    EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}), "Around");
}

TEST_F(PhysicsTest, NearestHitWinsAndRaycastAllSortsByDistance) {
    // The boxes are made out of distance order, so a result that merely followed creation order
    // would fail.
    Make<BoxCollider>("Far", {0, 0, 20});
    Make<BoxCollider>("Near", {0, 0, 5});
    Make<BoxCollider>("Middle", {0, 0, 12});
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Near");
    // The near faces lie at 4.5, 11.5 and 19.5, so a limit of 15 drops "Far" and keeps two.
    auto all = Physics::RaycastAll(engine::Ray({0, 0, 0}, {0, 0, 1}), 15);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->name(), "Near");
    EXPECT_EQ(all[1].collider->name(), "Middle");
}

// Five boxes stand in a row and each step takes the nearest one out of play in a different way, so
// the next name in the row shows that the cast skipped it.
TEST_F(PhysicsTest, CastIgnoresMaskedDisabledInactiveAndPendingColliders) {
    auto* a = Make<BoxCollider>("A", {0, 0, 2}, 3);
    auto* b = Make<BoxCollider>("B", {0, 0, 4});
    auto* c = Make<BoxCollider>("C", {0, 0, 6});
    auto* d = Make<BoxCollider>("D", {0, 0, 8});
    Make<BoxCollider>("E", {0, 0, 10});
    Vector3 o{0, 0, 0}, f{0, 0, 1};
    EXPECT_EQ(HitName(o, f), "A");
    // The mask clears bit 3, the layer of "A", and leaves the other bits set. A mask of 0 on the
    // next line lets no layer through.
    EXPECT_EQ(HitName(o, f, Physics::kInfinity, ~(1 << 3)), "B");
    EXPECT_EQ(HitName(o, f, Physics::kInfinity, 0), "miss");
    a->SetEnabled(false);
    EXPECT_EQ(HitName(o, f), "B");
    b->gameObject()->SetActive(false);
    EXPECT_EQ(HitName(o, f), "C");
    // Destroy is deferred and no frame is stepped here, so the object still exists while the cast
    // runs. The cast itself has to pass over colliders that wait for destruction.
    engine::Object::Destroy(c->gameObject());
    EXPECT_EQ(HitName(o, f), "D");
    engine::Object::Destroy(d);  // the component alone
    EXPECT_EQ(HitName(o, f), "E");
}

// No frame is stepped between a change and the cast after it. A cast that relied on data refreshed
// once per frame would fail here.
TEST_F(PhysicsTest, CollidersAddedOrMovedTakeEffectAtOnce) {
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "miss");
    auto* box = Make<BoxCollider>("New", {0, 0, 5});
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "New");
    box->transform()->SetPosition({0, 10, 5});
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "miss");
}

TEST_F(PhysicsTest, DegenerateRaysMiss) {
    Make<BoxCollider>("Box", {0, 0, 5});
    RaycastHit hit;
    // A zero direction has no length to normalise by.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1));
    // Every ordered comparison with NaN is false, so a check that only rejects hits beyond the
    // limit would let this one through.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, std::nanf("")));
}

TEST_F(PhysicsTest, PlaneIsABoundedRectangleInLocalXZ) {
    auto* plane = Make<engine::PlaneCollider>("Ground", {0, 1, 0});
    // Half extents are 2 in x and 3 in z. The rays at 1.9 and 2.9 fall just inside, those at 2.1
    // and 3.1 just outside.
    plane->SetSize({4, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.9f, 10, 2.9f}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.distance, 9, 1e-5f);
    ExpectNear(hit.normal, {0, 1, 0});
    EXPECT_FALSE(Physics::Raycast({2.1f, 10, 0}, {0, -1, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({0, 10, 3.1f}, {0, -1, 0}, hit));
    // From below it is hit too, with the normal facing the ray.
    ASSERT_TRUE(Physics::Raycast({0, -5, 0}, {0, 1, 0}, hit));
    ExpectNear(hit.normal, {0, -1, 0});
    // Tilted 90 degrees about X it becomes a wall facing -Z.
    plane->transform()->SetEulerAngles({-90, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 10, 1e-4f);
}

TEST_F(PhysicsTest, MeshHitsItsTriangles) {
    auto* mesh = Make<engine::MeshCollider>("Ramp", {0, 0, 0});
    // The first triangle lies flat at y 0 and the second rises from its long edge to the corner
    // (4, 4, 4). The position set afterwards lifts both by 1.
    ASSERT_TRUE(mesh->SetMesh({{0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {4, 4, 4}}, {0, 2, 1, 1, 2, 3}));
    mesh->transform()->SetPosition({0, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1, 1e-5f);
    ExpectNear(hit.normal, {0, 1, 0});
    ASSERT_TRUE(Physics::Raycast({3.5f, 10, 3}, {0, -1, 0}, hit));  // on the slope y = x + z - 4
    // At x 3.5 and z 3 the slope gives 3.5 + 3 - 4 = 2.5 in local space.
    EXPECT_NEAR(hit.point.y, 1 + 2.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast({5, 10, 5}, {0, -1, 0}, hit));
}

TEST_F(PhysicsTest, MeshRefusesBadIndexLists) {
    auto* mesh = Make<engine::MeshCollider>("Mesh");
    ASSERT_TRUE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}));
    // Indices 1 and 2 point past the single vertex. The next list has two indices, which is not a
    // whole triangle.
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 1, 2}));
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}));
    // A refused mesh leaves the earlier one in place; the count is of indices, three for one
    // triangle.
    EXPECT_EQ(mesh->triangles().size(), 3u);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "MeshCollider"), 2u);
    // Scene data is not checked on the way in; bad triangles are skipped by casts.
    const auto* cls = engine::ComponentRegistry::Find("MeshCollider");
    ASSERT_NE(cls, nullptr);
    auto* fromData = Make<engine::MeshCollider>("FromData", {10, 0, 0});
    // The first triangle names vertex 9 of three and the second is sound. The object stands at x
    // 10, away from the mesh above, so the ray can only meet that second triangle.
    cls->SetFields(*fromData, engine::Json::parse(R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]],
                                           "triangles": [0, 1, 9, 0, 2, 1]})"),
                   {});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10.2f, 5, 0.2f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, fromData);
}

TEST_F(PhysicsTest, HeightFieldAnswersGroundHeights) {
    auto* ground = Make<engine::HeightFieldCollider>("Terrain", {-10, 0, -10});
    // 3 × 3 samples over 20 × 20; the middle sample is raised.
    ASSERT_TRUE(ground->SetHeights(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0}));
    // Samples are scaled by the size, so the raised one becomes 5 high. The grid starts at the
    // object's position and spans -10 to 10 in x and z, which puts that sample at the world
    // origin.
    ground->SetSize({20, 5, 20});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 100, 0}, {0, -1, 0}, hit, 200));
    EXPECT_NEAR(hit.point.y, 5, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({5, 100, 5}, {0, -1, 0}, hit, 200));
    // This point is halfway between the peak and a corner at height 0. Blending all four corners
    // of the cell would give 1.25; 2.5 needs the cell split into triangles along the diagonal from
    // the peak.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
    EXPECT_GT(hit.normal.y, 0);
    EXPECT_FALSE(Physics::Raycast({15, 100, 0}, {0, -1, 0}, hit, 200));  // off the grid
    // A ray that ends above the ground finds nothing.
    EXPECT_FALSE(Physics::Raycast({-9, 250, -9}, {0, -1, 0}, hit, 200));
    // A slanted ray over several cells.
    ASSERT_TRUE(Physics::Raycast({-9, 3, 0}, {1, -0.1f, 0}, hit, 100));
    EXPECT_GT(hit.point.x, -9);
    // Ground height along this line is (x + 10) / 2 and the ray falls 0.1 per unit, so they meet
    // near x -4.8, before the peak.
    EXPECT_LT(hit.point.x, 0);
}

TEST_F(PhysicsTest, HeightFieldRefusesMismatchedGrids) {
    auto* ground = Make<engine::HeightFieldCollider>("Terrain");
    // A 3 by 3 grid needs nine samples. The next call has a matching count, but a single column
    // cannot form a cell.
    EXPECT_FALSE(ground->SetHeights(3, 3, {0, 0, 0}));
    EXPECT_FALSE(ground->SetHeights(1, 4, {0, 0, 0, 0}));
    EXPECT_FALSE(ground->valid());
    const auto* cls = engine::ComponentRegistry::Find("HeightFieldCollider");
    // Fields from data are stored without being refused, here one sample for a 2 by 2 grid. The
    // cast must then miss, with one warning logged.
    cls->SetFields(*ground, engine::Json::parse(R"({"columns": 2, "rows": 2, "heights": [0]})"),
                   {});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({1, 10, 1}, {0, -1, 0}, hit));
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Warning, "HeightFieldCollider"), 1u);
}

TEST_F(PhysicsTest, SceneFilesAddColliders) {
    WriteScene("Ground", R"({"objects": [
        {"name": "Floor", "layer": 10, "transform": {"localPosition": [0, -1, 0]},
         "components": [{"type": "BoxCollider", "fields": {"size": [10, 2, 10]}}]},
        {"name": "Off", "components": [{"type": "PlaneCollider", "enabled": false}]}]})");
    dir.Write("app/settings.json", R"({"firstScene": "Ground", "layers": {"10": "Phy"}})");
    // The player from the fixture started before these files existed. It is dropped so that a new
    // one reads the settings and loads the scene.
    player.reset();
    Start();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 100, 0}, {0, -1, 0}, hit, 200, 1 << 10));
    EXPECT_EQ(hit.collider->name(), "Floor");
    // The floor is 2 high and centred at y -1, so its top is at 0.
    EXPECT_NEAR(hit.point.y, 0, 1e-5f);
    // Bit 0 alone leaves out the floor on layer 10, and the disabled plane does not answer either.
    EXPECT_FALSE(Physics::Raycast({0, 100, 0}, {0, -1, 0}, hit, 200, 1));
}

}  // namespace
}  // namespace engine_testing
