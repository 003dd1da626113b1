// Transforms: world values through parents, reparenting with either pose kept, paths.

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/Probe.h"

namespace engine_testing {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Builds small hierarchies, changes poses, parents and active states, and compares the local and
// world values that result. Rotations leave small rounding errors, so vectors are compared here
// with a tolerance of 1e-4, and a failure prints the actual value with a label. Objects come from
// the fixture's Make, which hands back the transform of a new game object, under a parent if one
// is given. The last test reads the probe's trace to see the callbacks that a change of parent
// causes.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_TRUE(Vector3::ApproxEqual(a, b, 1e-4f))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

class TransformTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The hook is static, so one left by an earlier test would otherwise still be in force
        // here.
        Probe::hook = nullptr;
        Start();
    }
    Transform* Make(const char* name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent)->transform();
    }
};

TEST_F(TransformTest, WorldValuesComposeParentThenLocal) {
    Transform* parent = Make("Parent");
    parent->SetLocalPosition({1, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = Make("Child", parent);
    child->SetLocalPosition({0, 0, 1});
    child->SetLocalEulerAngles({0, 90, 0});

    // Scale, rotation and position apply in that order: (0,0,1) doubles to (0,0,2), the 90 degrees
    // about y turn it to (2,0,0), and the parent's position makes it (3,0,0).
    ExpectNear(child->position(), {3, 0, 0}, "position");
    ExpectNear(child->eulerAngles(), {0, 180, 0}, "rotation");
    ExpectNear(child->lossyScale(), {2, 2, 2}, "scale");
    ExpectNear(child->forward(), {0, 0, -1}, "forward");
    ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1}, "back to local");

    // The same steps backwards: taking off the parent's position leaves (0,0,-4), undoing the turn
    // gives (4,0,0), and halving gives the local (2,0,0).
    child->SetPosition({1, 0, -4});
    ExpectNear(child->localPosition(), {2, 0, 0}, "world position set through the parent");
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseByDefaultOrTheLocalOneWhenAsked) {
    Transform* parent = Make("Parent");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    Transform* keepsWorld = Make("World");
    keepsWorld->SetPosition({1, 2, 3});
    keepsWorld->SetLocalScale({2, 2, 2});
    Transform* keepsLocal = Make("Local");
    keepsLocal->SetPosition({1, 2, 3});

    // Keeping the world pose means working out a new local one: the offset (-9,2,3) from the
    // parent, turned back by 90 degrees, is (-3,2,-9).
    keepsWorld->SetParent(parent);
    ExpectNear(keepsWorld->position(), {1, 2, 3}, "world kept");
    ExpectNear(keepsWorld->lossyScale(), {2, 2, 2}, "scale kept");
    EXPECT_TRUE(Quaternion::ApproxEqual(keepsWorld->rotation(), Quaternion::identity()));
    // Here the local numbers stay and the object moves in the world instead, to (13,2,-1).
    keepsLocal->SetParent(parent, false);
    ExpectNear(keepsLocal->localPosition(), {1, 2, 3}, "local kept");

    keepsWorld->DetachFromParent();
    EXPECT_EQ(keepsWorld->parent(), nullptr);
    ExpectNear(keepsWorld->position(), {1, 2, 3}, "detach keeps the world pose");
    // Only the object that kept its local pose is still attached.
    EXPECT_EQ(parent->childCount(), 1u);
    EXPECT_EQ(keepsWorld->gameObject()->scene(), parent->gameObject()->scene());
}

TEST_F(TransformTest, ChildrenKeepAttachmentOrderAndPathsFindInactiveChildren) {
    Transform* root = Make("Root");
    Transform* a = Make("A", root);
    Transform* b = Make("B", root);
    Transform* deep = Make("Deep", Make("Inner", b));
    b->gameObject()->SetActive(false);
    Make("A", root);  // a second "A": the first in child order wins

    EXPECT_EQ(root->childCount(), 3u);
    EXPECT_EQ(root->GetChild(0), a);
    EXPECT_EQ(root->GetChild(1), b);
    // An index past the end gives null.
    EXPECT_EQ(root->GetChild(9), nullptr);
    EXPECT_EQ(root->Find("A"), a);
    EXPECT_EQ(root->Find("B/Inner/Deep"), deep) << "inactive children included";
    EXPECT_EQ(root->Find("B/Missing"), nullptr);
    EXPECT_EQ(root->FindChild("Inner"), nullptr) << "direct children only";
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    // The order was A, B, second A; it becomes B, second A, A, so the first A is now at index 2.
    a->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(2), a);

    EXPECT_EQ(GameObject::Find("Root/B/Inner/Deep"), nullptr) << "the global lookup wants active";
    // One inactive ancestor hides everything below it from the global lookup. Once B is active
    // again, both the full path and the bare name reach Deep.
    b->gameObject()->SetActive(true);
    EXPECT_EQ(GameObject::Find("Root/B/Inner/Deep"), deep->gameObject());
    EXPECT_EQ(GameObject::Find("Deep"), deep->gameObject());
}

TEST_F(TransformTest, AParentInsideTheOwnSubtreeIsRefused) {
    Transform* root = Make("Root");
    Transform* child = Make("Child", root);
    // Would make a cycle, with the root below its own child. The object itself counts as part of
    // its subtree, so both attempts are refused, each with one error.
    root->SetParent(child);
    EXPECT_EQ(root->parent(), nullptr);
    root->SetParent(root);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "inside its subtree"), 2u);
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDisablesAndBackEnables) {
    Transform* off = Make("Off");
    off->gameObject()->SetActive(false);
    Probe* probe = AddProbe("Mover");
    // Drops the lines from the probe's creation, so that only callbacks caused by the two moves
    // are compared.
    ClearTrace();
    probe->transform()->SetParent(off);
    EXPECT_FALSE(probe->gameObject()->activeInHierarchy());
    // A null parent puts the object back at the top level, where nothing inactive is above it. No
    // frame is stepped, so both callbacks must have run inside SetParent.
    probe->transform()->SetParent(nullptr);
    EXPECT_EQ(Trace(), (Lines{"Mover.OnDisable", "Mover.OnEnable"}));
}

}  // namespace
}  // namespace engine_testing
