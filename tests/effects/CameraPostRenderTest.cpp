// The post-render registry: insertion order by priority, drawing from the end, removal of the
// copy nearest the end, dead entries, the registry emptied with the last component, and
// registry changes made while a walk draws.

#include <functional>

#include "effects/CameraPostRender.h"
#include "effects/PostRenderEffectBase.h"
#include "tests/effects/EffectsFixture.h"

namespace effects_testing {
namespace {

using P = PostRenderPriority;

// Writes its label to a list shared by all instances, so the list shows the order of drawing
// across effects. The hook lets a test change the registry in the middle of a walk.
class NamedEffect : public PostRenderEffectBase {
public:
    static inline Lines drawn;
    std::string label;
    std::function<void()> hook;

protected:
    void DoPostRender() override {
        drawn.push_back(label);
        // Calling an empty std::function throws, and most effects here have no hook.
        if (hook)
            hook();
    }
};

class CameraPostRenderTest : public EffectsFixture {
protected:
    void SetUp() override {
        EffectsFixture::SetUp();
        // The list is static and outlives a test, so labels from the previous one have to go.
        NamedEffect::drawn.clear();
        camera = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    }
    NamedEffect* Effect(const std::string& label) {
        auto* e = engine::GameObject::Create(label)->AddComponent<NamedEffect>();
        e->label = label;
        return e;
    }
    // Lists the registry from front to end, which is the reverse of the drawing order. A dead
    // entry is not asked for its name, since its effect no longer exists.
    static Lines Order() {
        Lines out;
        for (const auto& h : CameraPostRender::handlers())
            out.push_back(h.dead() ? "dead" : h.postRenderEffect->name());
        return out;
    }
    engine::Camera* camera = nullptr;
};

// A new entry goes in front of those with equal or lower priority. first3 and only2 give first3,
// only2; second3 then goes ahead of first3. Drawing runs from the end, so the lowest priority is
// drawn first and, among equals, the one added first.
TEST_F(CameraPostRenderTest, PrioritiesThreeTwoThreeOrderAndDraw) {
    Effect("first3")->AddPostRenderEffect(camera, P::GuideMaskEffect);
    Effect("only2")->AddPostRenderEffect(camera, P::GuideSceneMaskEffect);
    Effect("second3")->AddPostRenderEffect(camera, P::GuideMaskEffect);
    EXPECT_EQ(Order(), (Lines{"second3", "first3", "only2"}));
    // The camera was created without this component; registering an effect added it.
    ASSERT_NE(camera->GetComponent<CameraPostRender>(), nullptr);
    EXPECT_EQ(camera->GetComponent<CameraPostRender>()->cachePostRenderCamera(), camera);
    Frame();
    EXPECT_EQ(NamedEffect::drawn, (Lines{"only2", "first3", "second3"}));
    // Higher than all goes to the front, lower than all to the end.
    Effect("top")->AddPostRenderEffect(camera, P::CloseUpEffect);
    Effect("bottom")->AddPostRenderEffect(camera, P::GrabPass);
    EXPECT_EQ(Order(), (Lines{"top", "second3", "first3", "only2", "bottom"}));
}

// The registry orders by these values, so inserting a name in the middle of the enum would shift
// those after it.
TEST_F(CameraPostRenderTest, ReservedPrioritiesKeepTheirNumbers) {
    struct Case {
        P priority;
        int value;
    };
    for (Case c : {Case{P::GrabPass, 0}, Case{P::ScreenFlip, 1}, Case{P::GuideSceneMaskEffect, 2},
                   Case{P::GuideMaskEffect, 3}, Case{P::ScreenColorEffectWithObj, 4},
                   Case{P::ScreenColorEffect0, 5}, Case{P::ScreenColorEffect1, 6},
                   Case{P::ScreenColorEffect2, 7}, Case{P::ScreenColorEffect3, 8},
                   Case{P::ScreenSummonEffect, 9}, Case{P::CloseUpEffect, 10}})
        EXPECT_EQ(static_cast<int>(c.priority), c.value);
}

// The registry does not merge duplicates. twice at 3 and low at 0 give twice, low; the second
// twice at 0 goes ahead of its equal low, giving twice(3), twice(0), low(0). Removal searches from
// the end and takes the copy at 0, leaving twice(3), low(0).
TEST_F(CameraPostRenderTest, TheSameEffectTwiceDrawsTwiceAndOneRemovalTakesTheLastCopy) {
    NamedEffect* twice = Effect("twice");
    twice->AddPostRenderEffect(camera, P::GuideMaskEffect);
    Effect("low")->AddPostRenderEffect(camera, P::GrabPass);
    twice->AddPostRenderEffect(camera, P::GrabPass);
    EXPECT_EQ(Order(), (Lines{"twice", "twice", "low"}));
    Frame();
    EXPECT_EQ(NamedEffect::drawn, (Lines{"low", "twice", "twice"}));
    twice->DelPostRenderEffect();
    const auto& list = CameraPostRender::handlers();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].postRenderPriority, P::GuideMaskEffect);  // the copy nearest the end went
}

TEST_F(CameraPostRenderTest, OtherCamerasEntriesAreNeitherDrawnNorRemovedAndDisabledSkip) {
    auto* other = engine::GameObject::Create("Other")->AddComponent<engine::Camera>();
    // With the other camera disabled, only the first camera's walk runs in this frame, and it must
    // pass over the other's entry.
    other->SetEnabled(false);
    Effect("elsewhere")->AddPostRenderEffect(other, P::GuideMaskEffect);
    NamedEffect* off = Effect("off");
    off->AddPostRenderEffect(camera, P::GuideMaskEffect);
    off->SetEnabled(false);
    Effect("here")->AddPostRenderEffect(camera, P::GrabPass);
    Frame();
    EXPECT_EQ(NamedEffect::drawn, (Lines{"here"}));
    // Being skipped does not cost an entry its place: both the disabled effect and the other
    // camera's effect stay registered.
    EXPECT_EQ(Order(), (Lines{"off", "elsewhere", "here"}));
}

// Destroying an effect does not take its entry out of the list. Here kept, added later at the same
// priority, stands in front of the dead one; the next walk from the end meets the dead entry
// first, drops it and goes on to draw kept.
TEST_F(CameraPostRenderTest, DeadEntriesGoWithTheNextWalkThatPassesThem) {
    NamedEffect* doomed = Effect("doomed");
    doomed->AddPostRenderEffect(camera, P::GuideMaskEffect);
    Effect("kept")->AddPostRenderEffect(camera, P::GuideMaskEffect);
    engine::Object::DestroyImmediate(doomed->gameObject());
    EXPECT_EQ(Order(), (Lines{"kept", "dead"}));
    Frame();
    EXPECT_EQ(Order(), (Lines{"kept"}));
    EXPECT_EQ(NamedEffect::drawn, (Lines{"kept"}));
}

// The registry is shared by all cameras, and instanceCount says how many components use it. Only
// when the count falls to 0 is the list emptied, entries of both cameras included.
TEST_F(CameraPostRenderTest, TheLastComponentEmptiesTheRegistryOneOfTwoKeepsIt) {
    auto* second = engine::GameObject::Create("Second")->AddComponent<engine::Camera>();
    Effect("a")->AddPostRenderEffect(camera, P::GuideMaskEffect);
    Effect("b")->AddPostRenderEffect(second, P::GuideMaskEffect);
    EXPECT_EQ(CameraPostRender::instanceCount(), 2);
    engine::Object::DestroyImmediate(second->GetComponent<CameraPostRender>());
    EXPECT_EQ(CameraPostRender::instanceCount(), 1);
    EXPECT_EQ(Order(), (Lines{"b", "a"}));  // the destroyed one's camera keeps its entry
    engine::Object::DestroyImmediate(camera->GetComponent<CameraPostRender>());
    EXPECT_EQ(CameraPostRender::instanceCount(), 0);
    EXPECT_TRUE(CameraPostRender::handlers().empty());
}

// The list starts as later(10), remover(3), adder(0). adder draws first and puts added(2) between
// itself and remover, a place the walk does not visit this time. remover then removes later, which
// is still ahead, and its own entry while it is being drawn. That leaves added, adder for the next
// frame.
TEST_F(CameraPostRenderTest, AWalkSurvivesEffectsThatChangeTheRegistryWhileDrawing) {
    NamedEffect* later = Effect("later");
    NamedEffect* remover = Effect("remover");
    NamedEffect* adder = Effect("adder");
    NamedEffect* added = Effect("added");
    later->AddPostRenderEffect(camera, P::CloseUpEffect);
    remover->AddPostRenderEffect(camera, P::GuideMaskEffect);
    adder->AddPostRenderEffect(camera, P::GrabPass);
    // Drawn first (lowest), it adds an entry; the remover then takes out "later" and itself.
    adder->hook = [&] {
        // The label is recorded before the hook runs, so a size of 1 means that adder drew first.
        // The list is cleared between the frames, so this holds in the second frame too and
        // registers added once more; that walk still draws it only once.
        if (NamedEffect::drawn.size() == 1)
            added->AddPostRenderEffect(camera, P::GuideSceneMaskEffect);
    };
    remover->hook = [&] {
        later->DelPostRenderEffect();
        remover->DelPostRenderEffect();
    };
    Frame();
    EXPECT_EQ(NamedEffect::drawn, (Lines{"adder", "remover"}));
    NamedEffect::drawn.clear();
    Frame();
    EXPECT_EQ(NamedEffect::drawn, (Lines{"adder", "added"}));
}

}  // namespace
}  // namespace effects_testing
