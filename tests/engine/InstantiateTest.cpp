// Instantiation of templates and live objects: "(Clone)" names, copied fields, references
// re-pointed inside the copy and shared outside it, wake order, placement and independence.

#include "engine/Instantiate.h"
#include "engine/Resources.h"
#include "engine/render/Shader.h"
#include "tests/engine/ContentFixture.h"

namespace engine_testing {
namespace {

using namespace engine;

// The two objects refer to each other in a cycle: the root points down at "eye" and the eye back
// at "root", so a copy has to remap links in both directions. Both "target" and "peer" name the
// object "eye", yet the tests expect "peer" to yield the Holder on that object, not the object
// itself.
const char* kEnemy = R"({"objects": [{"name": "Root", "id": "root",
    "transform": {"localPosition": [1, 2, 3]},
    "components": [{"type": "Tests.Holder", "fields": {
        "count": 4, "target": {"object": "eye"}, "peer": {"object": "eye"},
        "material": {"asset": "Red"}}}],
    "children": [{"name": "Eye", "id": "eye",
        "components": [{"type": "Tests.Holder", "fields": {"target": {"object": "root"}}}]}]}]})";

class InstantiateTest : public ContentFixture {
protected:
    // Both files go into one bundle, since the template's material field refers to "Red" by asset
    // name.
    std::shared_ptr<AssetBundle> OpenEnemies() {
        return PackAndOpen("enemies", {{"Enemy.template.json", kEnemy},
                                       {"Red.material.json", R"({"renderQueue": 2100})"}});
    }
};

TEST_F(InstantiateTest, ATemplateCopyIsNamedCloneWithFieldsSetBeforeItWakes) {
    auto bundle = OpenEnemies();
    auto* enemy = bundle->LoadAsset<ObjectTemplate>("Enemy");
    ASSERT_TRUE(enemy);
    // Cleared after loading, so that the trace holds nothing but the calls made by Instantiate.
    ClearTrace();
    GameObject* copy = Instantiate(enemy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Enemy(Clone)");
    // Each object gets its wake and enable as a pair before its child is reached. The root goes by
    // the asset name "Enemy" here, not by the "Root" of the description, while the child keeps its
    // own name.
    EXPECT_EQ(Trace(),
              (Lines{"Enemy(Clone).Awake", "Enemy(Clone).OnEnable", "Eye.Awake", "Eye.OnEnable"}))
        << "woken inside the call, in pre-order";
    auto* holder = copy->GetComponent<Holder>();
    // The value noted during the wake is already 4, so fields are written first; copying them
    // afterwards would leave a default here.
    EXPECT_EQ(holder->countSeenInAwake, 4);
    Transform* eye = copy->transform()->Find("Eye");
    ASSERT_TRUE(eye);
    EXPECT_EQ(holder->target.get(), eye->gameObject());
    EXPECT_EQ(holder->peer.get(), eye->GetComponent<Holder>());
    // The upward link closes the cycle, and must lead to this copy's root.
    EXPECT_EQ(eye->GetComponent<Holder>()->target.get(), copy);
    EXPECT_EQ(holder->material.get(), bundle->LoadAsset<Material>("Red")) << "assets are shared";
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(InstantiateTest, CopiesAreIndependentAndOutliveABundleOnlyUnloadOfTheirTemplate) {
    auto bundle = OpenEnemies();
    // The two references differ in strength: AssetRef keeps the template from being unloaded as
    // unused, while Handle only watches.
    AssetRef<ObjectTemplate> enemy(bundle->LoadAsset<ObjectTemplate>("Enemy"));
    Handle<Material> red = bundle->LoadAsset<Material>("Red");
    GameObject* first = Instantiate(enemy.get());
    // Both changes go to the first copy alone. The second copy below must still show 4 and the
    // plain clone name, which it could not if copies shared state with each other or with the
    // template.
    first->GetComponent<Holder>()->count = 100;
    first->SetName("Changed");

    bundle->Unload(false);
    Resources::UnloadUnusedAssets();
    ASSERT_TRUE(enemy) << "held strongly, the template outlives its bundle";
    GameObject* second = Instantiate(enemy.get());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->name(), "Enemy(Clone)");
    EXPECT_EQ(second->GetComponent<Holder>()->count, 4) << "the template did not change";
    EXPECT_EQ(second->GetComponent<Holder>()->material.get(), red.get())
        << "its references were resolved when it was loaded";

    // A strong reference guards against unloading, not against an explicit destroy: the AssetRef
    // reads as none right after this call.
    Object::DestroyImmediate(enemy.get());
    EXPECT_FALSE(enemy);
    EXPECT_TRUE(first && second) << "copies do not depend on their template";
    EXPECT_EQ(second->transform()->Find("Eye")->GetComponent<Holder>()->target.get(), second);
}

TEST_F(InstantiateTest, ALiveCopyRepointsInnerReferencesAndSharesOuterOnes) {
    // Stands outside the hero's hierarchy, so the reference to it must survive copying unchanged,
    // unlike the ones to the hand.
    GameObject* world = GameObject::Create("World");
    GameObject* hero = GameObject::Create("Hero");
    hero->transform()->SetPosition({5, 0, 0});
    hero->SetLayer(3);
    hero->SetTag("Player");
    GameObject* hand = GameObject::Create("Hand", hero->transform());
    hand->transform()->SetLocalPosition({0, 1, 0});
    auto* shader = Asset::Make<Shader>("Unlit/Color");
    auto* material = Material::Create(shader);
    auto* heroHolder = hero->AddComponent<Holder>();
    auto* handHolder = hand->AddComponent<Holder>();
    heroHolder->count = 2;
    heroHolder->target = hand;
    heroHolder->peer = handHolder;
    heroHolder->material = material;
    handHolder->target = world;
    // The enabled flag is copied too. It is why the trace below has three entries, not four: the
    // copied hand wakes but gets no OnEnable.
    handHolder->SetEnabled(false);

    // Adding the holders already woke the originals, so those calls are dropped before the copy is
    // made.
    ClearTrace();
    GameObject* copy = Instantiate(hero);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Hero(Clone)");
    EXPECT_EQ(copy->layer(), 3);
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->transform()->position(), Vector3(5, 0, 0));
    Transform* copiedHand = copy->transform()->Find("Hand");
    ASSERT_TRUE(copiedHand);
    EXPECT_EQ(copiedHand->localPosition(), Vector3(0, 1, 0));
    auto* copiedHolder = copy->GetComponent<Holder>();
    EXPECT_EQ(copiedHolder->countSeenInAwake, 2);
    EXPECT_EQ(copiedHolder->target.get(), copiedHand->gameObject()) << "re-pointed";
    EXPECT_EQ(copiedHolder->peer.get(), copiedHand->GetComponent<Holder>());
    EXPECT_EQ(copiedHolder->material.get(), material) << "shared";
    EXPECT_EQ(copiedHand->GetComponent<Holder>()->target.get(), world) << "outside: shared";
    EXPECT_FALSE(copiedHand->GetComponent<Holder>()->enabled());
    EXPECT_EQ(Trace(), (Lines{"Hero(Clone).Awake", "Hero(Clone).OnEnable", "Hand.Awake"}));

    // Written to the original this time, to show that independence also holds in this direction.
    heroHolder->count = 50;
    EXPECT_EQ(copiedHolder->count, 2) << "independent of the original";
}

TEST_F(InstantiateTest, PlacementParentsPosesAndInactiveOriginals) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* hero = GameObject::Create("Hero");
    hero->transform()->SetPosition({1, 0, 0});
    hero->AddComponent<Holder>();

    // With a parent alone, the original's local position is kept as a local one: (1, 0, 0) below a
    // parent at (10, 0, 0) puts the copy at x = 11 in the world.
    GameObject* local = Instantiate(hero, parent->transform());
    EXPECT_EQ(local->transform()->parent(), parent->transform());
    EXPECT_EQ(local->transform()->localPosition(), Vector3(1, 0, 0));
    // Passing true keeps the world position instead, so below the parent at x = 10 the local x
    // becomes -9.
    GameObject* kept = Instantiate(hero, parent->transform(), true);
    EXPECT_EQ(kept->transform()->position(), Vector3(1, 0, 0));
    // An explicit pose is in world space even when a parent is given: the copy stands at (0, 7,
    // 0), not at (10, 7, 0).
    GameObject* posed =
        Instantiate(hero, Vector3(0, 7, 0), Quaternion::identity(), parent->transform());
    EXPECT_EQ(posed->transform()->parent(), parent->transform());
    EXPECT_EQ(posed->transform()->position(), Vector3(0, 7, 0));

    // The new copy becomes a child of the very object being copied. It must not be picked up as
    // one of the original's children, or it would contain a copy of itself; the child count of 0
    // checks this.
    GameObject* inside = Instantiate(hero, hero->transform());
    ASSERT_TRUE(inside) << "a copy placed inside its original";
    EXPECT_EQ(inside->transform()->childCount(), 0u);

    // The copy takes over the inactive flag, so its holder stays unwoken when Instantiate returns.
    hero->SetActive(false);
    GameObject* sleeping = Instantiate(hero);
    EXPECT_FALSE(sleeping->activeSelf());
    EXPECT_FALSE(sleeping->GetComponent<Holder>()->hasAwoken());
}

TEST_F(InstantiateTest, NoneDestroyedAndNonTemplateOriginalsAnswerNone) {
    EXPECT_EQ(Instantiate(nullptr), nullptr);
    EXPECT_EQ(Errors("the original is none or destroyed"), 1u);
    // A live object of a kind that can't be instantiated gets its own message, apart from the one
    // for none.
    auto* material = Material::Create(nullptr);
    EXPECT_EQ(Instantiate(material), nullptr);
    EXPECT_EQ(Errors("neither an object template nor a scene object"), 1u);
    GameObject* gone = GameObject::Create("Gone");
    Handle<GameObject> handle(gone);
    Object::DestroyImmediate(gone);
    // The handle gives null once its object is destroyed, so this takes the same path as the first
    // call and raises that message's count from 1 to 2.
    EXPECT_EQ(Instantiate(handle.get()), nullptr);
    EXPECT_EQ(Errors("the original is none or destroyed"), 2u);
}

}  // namespace
}  // namespace engine_testing
