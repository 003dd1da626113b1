// The stand-in's audio, animation, mesh and immediate-mode parts: what a source plays and for
// how long, animator times and unknown states, override controllers refusing unknown clips,
// the mesh combine rule and mesh sources through the packer, instance materials, and the
// per-frame gizmo and interface records.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/gui/GUI.h"
#include "engine/gui/Gizmos.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;

// The audio, interface and gizmo records are static and outlive a test, so they are cleared on
// both sides. Clearing after the start also drops anything recorded while the player came up.
class StandInTest : public engine_testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Start();
        AudioRecord::Clear();
        GUI::Clear();
        Gizmos::Clear();
    }
    void TearDown() override {
        AudioRecord::Clear();
        GUI::Clear();
        Gizmos::Clear();
    }
    void Frame(double dt) { player->Step(dt); }
};

TEST_F(StandInTest, SourcesPlayForTheClipLengthLoopForeverAndRecordOneShots) {
    auto* clip = Asset::Make<AudioClip>("beep", 1.0f);
    auto* go = GameObject::Create("speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = clip;
    s->volume = 0.5f;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frame(0.6);
    EXPECT_TRUE(s->isPlaying());
    // Two frames of 0.6 s add up to 1.2 s, past the 1 s clip.
    Frame(0.6);
    EXPECT_FALSE(s->isPlaying());  // the clip's length has passed
    s->loop = true;
    s->Play();
    // Five clip lengths pass in a single frame, and a looping source is still playing.
    Frame(5);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(clip, 0.5f);
    s->PlayOneShot(clip);
    // Two calls to Play and two one-shots make four records; Stop adds none.
    ASSERT_EQ(AudioRecord::plays().size(), 4u);
    EXPECT_EQ(AudioRecord::plays()[2].clip, "beep");
    EXPECT_TRUE(AudioRecord::plays()[2].oneShot);
    // The one-shot's scale multiplies the source's own volume: 0.5 × 0.5.
    EXPECT_FLOAT_EQ(AudioRecord::plays()[2].volume, 0.25f);
    EXPECT_EQ(AudioRecord::plays()[2].objectName, "speaker");
    EXPECT_FALSE(s->isPlaying());  // one-shots leave the source's own state alone
}

TEST_F(StandInTest, TheRecordsKeepTheLatestPlaysOnly) {
    auto* clip = Asset::Make<AudioClip>("tick", 0.1f);
    auto* s = GameObject::Create("clock")->AddComponent<AudioSource>();
    for (std::size_t i = 0; i < AudioRecord::kMaxPlays + 10; ++i)
        s->PlayOneShot(clip);
    EXPECT_LE(AudioRecord::plays().size(), AudioRecord::kMaxPlays);
    // The lower bound is only half the limit, which leaves room for dropping old records in
    // batches instead of one at a time.
    EXPECT_GT(AudioRecord::plays().size(), AudioRecord::kMaxPlays / 2);

    auto* walk = Asset::Make<AnimationClip>("walk", 1.0f);
    auto* animator = GameObject::Create("walker")->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(Asset::Make<AnimatorController>(
        "base", std::vector<AnimatorController::State>{{"walk", walk}}));
    for (std::size_t i = 0; i < Animator::kMaxPlays * 3; ++i)
        animator->Play("walk", 0, 0);
    EXPECT_LE(animator->plays().size(), Animator::kMaxPlays);
}

TEST_F(StandInTest, PlayOnWakeStartsWithTheClip) {
    auto* go = GameObject::Create("ambient");
    // A component added to an active object wakes at once. Keeping the object inactive lets the
    // clip be assigned first, so that waking finds something to play.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = Asset::Make<AudioClip>("wind", 3.0f);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(StandInTest, AnimatorTimesStatesAndOverrides) {
    auto* walk = Asset::Make<AnimationClip>("walk", 2.0f);
    auto* base = Asset::Make<AnimatorController>(
        "base", std::vector<AnimatorController::State>{{"walk", walk}});
    auto* override = AnimatorOverrideController::Create(base);
    // An override is keyed by the name of a clip in the base controller. The base has no "jump",
    // so this is an error and not a silent addition.
    EXPECT_THROW(override->SetClip("jump", walk), std::invalid_argument);
    auto* fast = Asset::Make<AnimationClip>("walkFast", 1.0f);
    override->SetClip("walk", fast);
    auto* animator = GameObject::Create("hero")->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(override);
    animator->Play("walk", 0, 0);
    Frame(0.25);
    // A quarter second over the 1 s replacement gives 0.25; the base clip of 2 s would give 0.125.
    EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-5);  // over the override's 1 s clip
    animator->speed = 2;
    // No time is added, yet the value doubles. Speed scales the time already elapsed since the
    // state began, not just the time still to come.
    animator->Advance(0);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5);
    animator->Play("walk");  // the current time stays
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5);
    // An unknown state logs a warning and leaves the current one playing.
    animator->Play("fly");
    EXPECT_EQ(animator->currentState(), "walk");
    EXPECT_EQ(Log::CountCaptured(LogKind::Warning, "State could not be found: 'fly'"), 1u);
    animator->CrossFade("walk", 0.3f);
    EXPECT_FLOAT_EQ(animator->plays().back().crossFade, 0.3f);
    // The state keeps its name, while the record shows the clip that the override put in its
    // place.
    EXPECT_EQ(animator->plays().back().clip, "walkFast");
}

TEST_F(StandInTest, CombiningKeepsOneSubMeshPerEntry) {
    auto* a = Mesh::Create("a", 10, 3, Bounds({0, 0, 0}, {2, 2, 2}));
    auto* b = Mesh::Create("b", 5, 1, Bounds({4, 0, 0}, {2, 2, 2}));
    // Each entry with a mesh adds one sub-mesh and the null entry is skipped, so three entries
    // make two. Vertices add up to 10 + 5.
    Mesh* c = Mesh::CombineMeshes({{a, 0}, {b, 0}, {nullptr, 0}});
    EXPECT_EQ(c->name(), "Combined Mesh");
    EXPECT_EQ(c->vertexCount(), 15);
    EXPECT_EQ(c->subMeshCount(), 2);
    // Bounds are given as centre and size, so the boxes span -1 to 1 and 3 to 5 in x. The result
    // encloses both.
    EXPECT_EQ(c->bounds().min(), Vector3(-1, -1, -1));
    EXPECT_EQ(c->bounds().max(), Vector3(5, 1, 1));
}

TEST_F(StandInTest, InstanceMaterialsAreCopiesDestroyedWithTheRenderer) {
    auto* shader = Asset::Make<Shader>("GameX/Hero");
    auto* shared = Asset::Make<Material>(shader, "skin");
    auto* go = GameObject::Create("body");
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->SetSharedMaterials({shared});
    // Asking for the materials makes the renderer's own copies. A handle is kept so that the
    // copy's end can be observed later.
    Handle<Material> copy = r->materials()[0];
    EXPECT_NE(copy.get(), shared);
    EXPECT_EQ(copy->shader(), shader);
    EXPECT_EQ(copy->name(), "skin (Instance)");
    EXPECT_EQ(r->materials()[0], copy);  // made once
    Object::DestroyImmediate(go);
    // The object goes at once, but its copied material is only checked after a further frame.
    Frame(0.1);
    EXPECT_FALSE(copy);
}

TEST_F(StandInTest, GizmosAndInterfaceCallsAreRecordedPerFrame) {
    // Drawers run only while the platform is an editor one, so it has to be set before the passes.
    Application::SetPlatform(RuntimePlatform::WindowsEditor);
    int drawn = 0;
    const int id = Gizmos::AddDrawer([&] {
        ++drawn;
        Gizmos::SetColor(Color::green());
        Gizmos::DrawCube({1, 0, 1}, {1, 1, 1});
        Gizmos::DrawSphere({0, 0, 0}, 0.1f);
        Gizmos::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red(), 0.2f, true);
    });
    Gizmos::RunEditorPass();
    Gizmos::RunEditorPass();
    EXPECT_EQ(drawn, 2);
    // The second pass replaced the shapes of the first; otherwise there would be six.
    ASSERT_EQ(Gizmos::shapes().size(), 3u);  // one pass's shapes
    EXPECT_EQ(Gizmos::shapes()[0].color, Color::green());
    EXPECT_FLOAT_EQ(Gizmos::shapes()[2].duration, 0.2f);
    // The drawer captures a local by reference, so it must not stay registered beyond this test.
    Gizmos::RemoveDrawer(id);
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    Gizmos::RunEditorPass();  // off the editor: nothing
    EXPECT_EQ(drawn, 2);

    // Input is queued before the controls are drawn, and a control takes it when its rectangle
    // holds the point. Here (15, 15) lies in the button and (115, 15) in the text field.
    GUI::QueueClick(Vector2(15, 15));
    GUI::QueueTyping(Vector2(115, 15), "42");
    GUI::Label(Rect(0, 0, 10, 10), "a");
    EXPECT_TRUE(GUI::Button(Rect(10, 10, 10, 10), "b"));
    EXPECT_FALSE(GUI::Button(Rect(10, 10, 10, 10), "b"));  // the click is used up
    EXPECT_EQ(GUI::TextField(Rect(100, 10, 50, 10), "1"), "42");
    // The label, both button calls and the text field are recorded, whether or not they used any
    // input.
    EXPECT_EQ(GUI::calls().size(), 4u);
    Frame(0.1);
    GUI::Label(Rect(0, 0, 10, 10), "next");
    EXPECT_EQ(GUI::calls().size(), 1u);  // a new frame starts a new record
}

}  // namespace
