// Character assembly from Lua over real clip bundles: one- and two-part rebuilds with bones
// bound by name, a part replaced at the end of the list, clips counted over two characters
// and released with the last, playing while inactive, and the guarded cases.

#include <gtest/gtest.h>

#include <algorithm>

#include "assets/AssetType.h"
#include "engine/animation/Animator.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "host/core/Engine.h"
#include "tests/world/PresentationFixture.h"
#include "world/Avtar.h"
#include "world/PresentationBindings.h"

namespace {

using engine::GameObject;

// Each test starts with two clip bundles, a running Lua host, two part templates and two
// characters that share one base controller. Steps are mostly driven from Lua through Run, and the
// results are checked on the C++ objects.
class AvtarTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        Core::PresentationBindings::Register();
        // The counts are static and would carry over from an earlier test, while the tests here
        // expect exact values.
        Avtar::allClipsCount.clear();
        // The idle clip is 2 long while the placeholder below is 1, so the length shows which of
        // the two a controller plays. The run clips are both 1 and cannot be told apart this way.
        Pack("animations/hero/animation/idle", {{"idle.animationClip.json", R"({"length": 2})"}});
        Pack("animations/hero/animation/run", {{"run.animationClip.json", R"({"length": 1})"}});
        // Character is a global function, so every later Run chunk can call it to get the Avtar
        // component by object name.
        QuietEntry(R"(
function Character(name)
    local a = GameObject.Find(name):GetComponent("Avtar")
    return a
end
)");
        StartHost();
        // The base controller: states named by placeholder clips the characters override.
        auto* idle = engine::Asset::Make<engine::AnimationClip>("idle", 1.0f);
        auto* run = engine::Asset::Make<engine::AnimationClip>("run", 1.0f);
        base = engine::Asset::Make<engine::AnimatorController>(
            "base", std::vector<engine::AnimatorController::State>{{"idle", idle}, {"run", run}});
        // The vertex counts differ so that a combined mesh can be recognised by its sum, 100 + 40
        // = 140.
        body = engine::Mesh::Create("body", 100, 1, engine::Bounds({0, 1, 0}, {1, 2, 1}));
        head = engine::Mesh::Create("head", 40, 1, engine::Bounds({0, 2.5f, 0}, {1, 1, 1}));
        shader = engine::Asset::Make<engine::Shader>("GameX/Hero");
        // Two separate materials on the same shader let a test read the part order from the
        // renderer's material slots.
        skin = engine::Asset::Make<engine::Material>(shader, "skin");
        hair = engine::Asset::Make<engine::Material>(shader, "hair");
        // Spine is in both templates, to show that a shared bone is listed once per part; Tail is
        // in no character skeleton.
        MakeTemplate("BodyTemplate", body, skin, {"Hips", "Spine"});
        MakeTemplate("HeadTemplate", head, hair, {"Spine", "Head", "Tail"});
        MakeCharacter("Hero");
        MakeCharacter("Twin");
    }
    // Builds a root with an inactive renderer child and one flat child per bone. The renderer's
    // bones are the template's own transforms, so a character can use them only by looking up the
    // same names in its skeleton.
    void MakeTemplate(const std::string& name, engine::Mesh* mesh, engine::Material* material,
                      const std::vector<std::string>& boneNames) {
        auto* root = GameObject::Create(name);
        auto* part = GameObject::Create("part", root->transform());
        part->SetActive(false);  // found among inactive children too
        auto* r = part->AddComponent<engine::SkinnedMeshRenderer>();
        r->sharedMesh = mesh;
        r->SetSharedMaterials({material});
        for (const auto& b : boneNames)
            r->bones.emplace_back(GameObject::Create(b, root->transform())->transform());
    }
    // Builds the chain name / nameSkeleton / Hips / Spine / Head. Head is inactive so that a bone
    // lookup which skips inactive objects would fail the rebuild test. No skinned renderer is
    // added here; one on the skeleton object comes from a rebuild.
    void MakeCharacter(const std::string& name) {
        auto* go = GameObject::Create(name);
        auto* skeleton = GameObject::Create(name + "Skeleton", go->transform());
        auto* hips = GameObject::Create("Hips", skeleton->transform());
        auto* spine = GameObject::Create("Spine", hips->transform());
        auto* headBone = GameObject::Create("Head", spine->transform());
        headBone->SetActive(false);
        auto* animator = go->AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(base);
        go->AddComponent<Avtar>();
    }
    // The object must exist and be findable, as the result of Find is used unchecked.
    static Avtar* Get(const std::string& name) {
        return GameObject::Find(name)->GetComponent<Avtar>();
    }
    // Looks on the skeleton object, where the rebuild puts its renderer; null as long as no part
    // has been added.
    static engine::SkinnedMeshRenderer* Combined(const std::string& name) {
        return GameObject::Find(name + "/" + name + "Skeleton")
            ->GetComponent<engine::SkinnedMeshRenderer>();
    }
    // A null bone becomes "?", so it shows up as a mismatch in the comparison instead of crashing
    // the test.
    static std::vector<std::string> Names(const engine::SkinnedMeshRenderer& r) {
        std::vector<std::string> out;
        for (const auto& b : r.bones)
            out.push_back(b ? b->gameObject()->name() : "?");
        return out;
    }
    engine::AnimatorController* base = nullptr;
    engine::Mesh* body = nullptr;
    engine::Mesh* head = nullptr;
    engine::Shader* shader = nullptr;
    engine::Material* skin = nullptr;
    engine::Material* hair = nullptr;
};

// Follows the part list through [body], [body, head], [head, body] and back to [body].
TEST_F(AvtarTest, OneAndTwoPartRebuildsBindBonesByName) {
    Run(R"(
hero = Character("Hero")
hero:SetSkeleton(GameObject.Find("Hero/HeroSkeleton"))
hero:ChangeSkinnedMesh("body", GameObject.Find("BodyTemplate"), true))");
    // The same pointer is read after each later rebuild, so the test also relies on the renderer
    // component being kept and refilled.
    engine::SkinnedMeshRenderer* r = Combined("Hero");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sharedMesh.get(), body);  // a single part keeps its own mesh
    EXPECT_EQ(Names(*r), (std::vector<std::string>{"Hips", "Spine"}));
    EXPECT_EQ(r->quality, engine::SkinQuality::Bone4);
    EXPECT_FALSE(r->updateWhenOffscreen);

    // hero was assigned without local in the first chunk, so it is a global that later chunks
    // still see.
    Run(R"(hero:ChangeSkinnedMesh("head", GameObject.Find("HeadTemplate"), true))");
    engine::Mesh* combined = r->sharedMesh.get();
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->vertexCount(), 140);
    // One submesh per part, which keeps each part's material in its own slot.
    EXPECT_EQ(combined->subMeshCount(), 2);
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_EQ(r->sharedMaterials()[0].get(), skin);
    EXPECT_EQ(r->sharedMaterials()[1].get(), hair);
    // "Head" is inactive but bound; "Tail" has no transform and is skipped.
    EXPECT_EQ(Names(*r), (std::vector<std::string>{"Hips", "Spine", "Spine", "Head"}));

    // Replacing the body puts it at the end; the previous combined mesh is destroyed.
    engine::Handle<engine::Mesh> previous(combined);
    Run(R"(hero:ChangeSkinnedMesh("body", GameObject.Find("BodyTemplate"), true))");
    // A frame passes before the handle is read, so that a deferred destroy has had time to take
    // effect.
    Frame();
    EXPECT_FALSE(previous);
    // Body left slot 0 and was appended again, so head's material moved up: [skin, hair] became
    // [hair, skin].
    EXPECT_EQ(r->sharedMaterials()[0].get(), hair);
    EXPECT_EQ(r->sharedMaterials()[1].get(), skin);
    // With one part left the renderer goes back to that part's own mesh rather than a combined
    // one.
    Run(R"(hero:RemoveSkinMeshInfo("head", true))");
    EXPECT_EQ(r->sharedMesh.get(), body);
}

TEST_F(AvtarTest, ATemplateWithoutSkinnedRendererAddsNoPart) {
    GameObject::Create("Empty");
    Run(R"(
hero = Character("Hero")
hero:SetSkeleton(GameObject.Find("Hero/HeroSkeleton"))
hero:ChangeSkinnedMesh("cape", GameObject.Find("Empty"), true))");
    EXPECT_TRUE(Get("Hero")->skmrInfos.empty());
    // No part was recorded, so the rebuild did not even create a renderer on the skeleton.
    EXPECT_EQ(Combined("Hero"), nullptr);
    EXPECT_EQ(Logged(engine::LogKind::Error, "has no skinned mesh renderer"), 1u);
}

// Two counts are followed: allClipsCount rises once per character using a clip, while the asset
// manager's count for the bundle must fall only when the last of those characters goes.
TEST_F(AvtarTest, ClipsAreCountedOverCharactersAndReleasedWithTheLast) {
    Run(R"(
for _, name in ipairs({"Hero", "Twin"}) do
    local c = Character(name)
    c:SetAnimation(GameObject.Find(name):GetComponent("Animator"), "hero", "")
    print("@" .. name .. " " .. tostring(c:PlayAnimation("idle")))
end)");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@Hero true", "@Twin true"}));
    // The key is the type given to SetAnimation, a slash and the clip name; both characters used
    // type "hero", so they share one entry.
    EXPECT_EQ(Avtar::allClipsCount["hero/idle"], 2);
    auto* animator = GameObject::Find("Hero")->GetComponent<engine::Animator>();
    EXPECT_EQ(animator->currentState(), "idle");
    ASSERT_NE(animator->overrideController(), nullptr);
    EXPECT_EQ(animator->overrideController()->GetClip("idle")->length(), 2.0f);  // the bundle's
    Frame(0.5);
    // 0.5 seconds into a clip of length 2 gives 0.25; the placeholder of length 1 would have given
    // 0.5.
    EXPECT_NEAR(Get("Hero")->GetAnimationNormalizedTime(), 0.25f, 1e-4);
    // Kept as a starting value and compared relatively, because the test does not fix how many
    // references the bundle has in total.
    const auto cite = Cite("animations/hero/animation/idle");
    EXPECT_GT(cite, 0);

    // Destroyed immediately, so the counts can be checked without stepping a frame.
    engine::Object::DestroyImmediate(GameObject::Find("Twin"));
    EXPECT_EQ(Avtar::allClipsCount["hero/idle"], 1);
    EXPECT_EQ(Cite("animations/hero/animation/idle"), cite);  // still referenced
    engine::Object::DestroyImmediate(GameObject::Find("Hero"));
    // Indexing the map creates a missing key with 0, so this holds whether the entry was erased or
    // counted down to zero.
    EXPECT_EQ(Avtar::allClipsCount["hero/idle"], 0);
    EXPECT_EQ(Cite("animations/hero/animation/idle"), cite - 1);  // released once
}

// A play on an inactive character reports success but only stores the name in m_disActName; the
// next enable plays it and empties the name.
TEST_F(AvtarTest, PlayingWhileInactiveWaitsForTheNextEnable) {
    // Both pointers are taken while the object is active, so no lookup by name is needed after it
    // is switched off.
    auto* animator = GameObject::Find("Hero")->GetComponent<engine::Animator>();
    Avtar* hero = Get("Hero");
    // onEnable is set when the character is already enabled, so "@enabled" is printed only by the
    // later reactivation. While inactive the normalized time reads -1.
    Run(R"(
hero = Character("Hero")
hero:SetAnimation(GameObject.Find("Hero"):GetComponent("Animator"), "hero", "")
hero.onEnable = function() print("@enabled") end
hero:PlayAnimation("idle")
hero.gameObject:SetActive(false)
print("@" .. tostring(hero:PlayAnimation("run")) .. " " .. hero:GetAnimationNormalizedTime()))");
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_EQ(hero->m_disActName, "run");
    Run("hero.gameObject:SetActive(true)");
    EXPECT_EQ(animator->currentState(), "run");
    EXPECT_EQ(hero->m_disActName, "");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@true -1", "@enabled"}));
}

// Covers a play before SetAnimation (false and an error), a clip with no bundle (false and a
// warning) and a cross-faded play that succeeds.
TEST_F(AvtarTest, GuardedPlays) {
    Run(R"(
hero = Character("Hero")
print("@" .. tostring(hero:PlayAnimation("idle")))
hero:SetAnimation(GameObject.Find("Hero"):GetComponent("Animator"), "hero", "")
print("@" .. tostring(hero:PlayAnimation("fly")) .. " " .. tostring(hero:PlayAnimationMix("run", 0.2))))");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"@false", "@false true"}));
    // The expected text says that SetAnimation must be called first to set the animation
    // controller.
    EXPECT_EQ(Logged(engine::LogKind::Error, "需要先调用SetAnimation设置动画控制器"), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Warning, "the clip 'fly' of type 'hero' cannot be loaded"),
              1u);
    auto* animator = GameObject::Find("Hero")->GetComponent<engine::Animator>();
    // Fatal on purpose: calling back() on an empty list below would be undefined behaviour.
    ASSERT_FALSE(animator->plays().empty());
    EXPECT_FLOAT_EQ(animator->plays().back().crossFade, 0.2f);
}

// A wing material asked for kind "x" keeps its shader, yet the call still marks the shaders as
// fetched through initShader, which Clear takes back.
TEST_F(AvtarTest, ShaderSwapLeavesUnknownKindsAndWingsForXRayAlone) {
    auto* go = GameObject::Create("Wing");
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    auto* wing = engine::Asset::Make<engine::Shader>("GameX/Entity/Wing");
    r->SetSharedMaterials({engine::Asset::Make<engine::Material>(wing, "w")});
    Run(R"(Avtar.ChangeShader(GameObject.Find("Wing"), "x"))");
    EXPECT_EQ(r->materials()[0]->shader(), wing);
    EXPECT_TRUE(Avtar::initShader);
    Avtar::Clear();
    EXPECT_FALSE(Avtar::initShader);
}

TEST_F(AvtarTest, ShaderSwapsToTheFetchedVariants) {
    // The resident shader bundle, warmed up on the host component as at start-up.
    Files shaders;
    // Wing is listed with a UI variant only, while the ride and sphere realm shaders have both.
    for (const char* name : {"GameX/Hero", "GameX/Hero_X", "GameX/Hero_UI", "GameX/Entity/Ride_X",
                             "GameX/Entity/Ride_UI", "GameX/Entity/SphereRealm_X",
                             "GameX/Entity/SphereRealm_UI", "GameX/Entity/Wing_UI"}) {
        // Slashes become dashes so that the shader name fits in one file name, for example
        // GameX-Hero_X.shader.json; the real name is kept in the JSON.
        std::string file = name;
        std::replace(file.begin(), file.end(), '/', '-');
        shaders[file + ".shader.json"] = std::string(R"({"name": ")") + name + R"("})";
    }
    Pack("shader/shader", shaders);
    // The bundle is loaded before the warm-up is started, so its shaders are there to be
    // collected.
    Core::AssetMgr::instance().GetAsset<engine::Asset>("shader/shader", AssetType::def);
    GameObject::Create("Engine")->AddComponent<Engine>();
    Core::Utilities::Resourcer::WarmupShader();
    // The table may take some frames to appear; the loop stops as soon as it does and gives up
    // after five, leaving the assertion to report it.
    for (int i = 0; i < 5 && !Core::Utilities::Resourcer::hasShaderTable(); ++i)
        Frame();
    ASSERT_TRUE(Core::Utilities::Resourcer::hasShaderTable());
    Avtar::Clear();  // fetch again

    // The renderer sits on a child, so the swap has to search below the object it is given.
    auto* go = GameObject::Create("Rider");
    auto* r =
        GameObject::Create("mesh", go->transform())->AddComponent<engine::SkinnedMeshRenderer>();
    auto* heroX = Core::Utilities::Resourcer::GetShader("GameX/Hero_X");
    ASSERT_NE(heroX, nullptr);
    // One material starts on a variant and the other on the plain shader, to show that both lead
    // to the same target variant.
    r->SetSharedMaterials({engine::Asset::Make<engine::Material>(heroX, "a"),
                           engine::Asset::Make<engine::Material>(shader, "b")});
    Run(R"(Avtar.ChangeShader(GameObject.Find("Rider"), "ui"))");
    EXPECT_EQ(r->materials()[0]->shader()->name(), "GameX/Hero_UI");
    EXPECT_EQ(r->materials()[1]->shader()->name(), "GameX/Hero_UI");  // from the base shader
    Run(R"(Avtar.ChangeShader(GameObject.Find("Rider"), "x"))");
    EXPECT_EQ(r->materials()[0]->shader()->name(), "GameX/Hero_X");
    // An unknown kind changes nothing, so the X variant from the previous swap stays.
    Run(R"(Avtar.ChangeShader(GameObject.Find("Rider"), "other"))");
    EXPECT_EQ(r->materials()[0]->shader()->name(), "GameX/Hero_X");
    // The swaps act on materials(), the renderer's own copies, so other users of the shared
    // material would not change.
    EXPECT_EQ(r->sharedMaterials()[0]->shader(), heroX);  // the shared materials stay
}

// InstallLinks connects Avtar's Clear to the asset manager's. The flag is set by hand, so its fall
// to false shows that the call came through without any shader being loaded.
TEST_F(AvtarTest, TheCacheClearReachesTheClassClear) {
    Avtar::InstallLinks();
    Avtar::initShader = true;
    Core::AssetMgr::instance().Clear();
    EXPECT_FALSE(Avtar::initShader);
}

}  // namespace
