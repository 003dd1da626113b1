// The lifecycle order of components: wake and enable, start, the walks, destruction, the
// application events, and weak handles.

#include <stdexcept>
#include <unordered_set>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/Probe.h"

namespace engine_testing {
namespace {

using engine::GameObject;
using engine::Handle;
using engine::Object;

// Runs each test with a started player and an empty trace. The tests build objects, steer them
// through the probe hook and compare the order of recorded calls. Trace() leaves out the calls
// made each frame, such as Update and OnGUI; Trace(true) includes them.
class LifecycleTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The hook is static and shared by all probes, so one left from another test would act on
        // the probes of this one.
        Probe::hook = nullptr;
        Start();
        // Comes after Start, so that whatever starting the player records is not part of a test's
        // expected calls.
        ClearTrace();
    }
    // Several hooks capture locals of the test body by reference. Those are gone by now, so no
    // later callback may reach the hook.
    void TearDown() override { Probe::hook = nullptr; }
};

TEST_F(LifecycleTest, WakeAndEnableRunInsideAddComponentAndStartBeforeTheFirstUpdate) {
    Probe* a = AddProbe("A");
    EXPECT_EQ(Trace(), (Lines{"A.Awake", "A.OnEnable"})) << "inside the add call";
    EXPECT_FALSE(a->hasStarted());

    // One step of 0.02 yields one fixed update. Tests that step by 0.0 see none in their traces.
    player->Step(0.02);
    EXPECT_EQ(Trace(true), (Lines{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update",
                                  "A.LateUpdate", "A.OnGUI"}));
    ClearTrace();
    player->Step(0.02);
    EXPECT_EQ(Trace(true), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnGUI"}))
        << "start runs once";
}

TEST_F(LifecycleTest, InactiveObjectsWakeWhenTheyFirstBecomeActiveInTheHierarchy) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    // The child is active in itself; only its parent keeps it inactive in the hierarchy. That is
    // enough to hold back the wake that AddComponent would otherwise run.
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Probe>();
    player->Step(0.02);
    EXPECT_TRUE(Trace(true).empty()) << "no wake, enable or frame calls while inactive";

    parent->SetActive(true);
    EXPECT_EQ(Trace(), (Lines{"C.Awake", "C.OnEnable"}));
    // Waking happens once in a component's life, so this round trip adds only a disable and an
    // enable to the trace.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(Trace(), (Lines{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnEnable"}))
        << "off and on again runs disable and enable, not wake";
}

TEST_F(LifecycleTest, ComponentThatSwitchesItselfOffInWakeGetsNoEnableOrStartUntilEnabled) {
    // The switch happens in the middle of AddComponent, between the wake and the enable that would
    // follow, so the enabled flag has to be looked at again after Awake returns.
    Probe::hook = [](Probe& self, std::string_view cb) {
        if (cb == "Awake")
            self.SetEnabled(false);
    };
    Probe* host = AddProbe("Host");
    player->StepFrames(3, 0.02);
    EXPECT_EQ(Trace(true), (Lines{"Host.Awake"}));
    EXPECT_FALSE(host->hasStarted());

    // The enable runs inside this call, but the start has to wait for the next frame.
    host->SetEnabled(true);
    EXPECT_EQ(Trace(), (Lines{"Host.Awake", "Host.OnEnable"}));
    player->Step(0.02);
    EXPECT_EQ(Trace(), (Lines{"Host.Awake", "Host.OnEnable", "Host.Start"}));
}

TEST_F(LifecycleTest, EnabledDuringTheWalkStartsLazilyOrInTheNextFramesStartPass) {
    Probe* early = AddProbe("Early");  // registered before the enabler: its slot has passed
    AddProbe("Enabler");
    Probe* late = AddProbe("Late");  // registered after: the walk still reaches it
    // Both are switched off before any frame has run, so they have been woken and enabled once but
    // not started.
    early->SetEnabled(false);
    late->SetEnabled(false);
    Probe::hook = [&](Probe& self, std::string_view cb) {
        // The frame count is 2 during the second step, so the hook leaves the first step alone and
        // acts once, in the step whose trace is checked.
        if (self.is("Enabler") && cb == "Update" && engine::Time::frameCount() == 2) {
            early->SetEnabled(true);
            late->SetEnabled(true);
        }
    };
    player->Step(0.0);
    ClearTrace();
    player->Step(0.0);
    // Late lies ahead in the walk, so it is started just before its own update. Early's turn has
    // passed: it gets OnEnable only, and the late update and GUI walks of this frame skip it
    // because it has not started.
    EXPECT_EQ(Trace(true), (Lines{"Enabler.Update", "Early.OnEnable", "Late.OnEnable", "Late.Start",
                                  "Late.Update", "Enabler.LateUpdate", "Late.LateUpdate",
                                  "Enabler.OnGUI", "Late.OnGUI"}));
    ClearTrace();
    player->Step(0.0);
    EXPECT_EQ(Trace(true).front(), "Early.Start") << "in the next frame's start pass";
}

TEST_F(LifecycleTest, ComponentsCreatedDuringAWalkGetTheirFirstCallsInTheNextFrame) {
    Probe::hook = [](Probe& self, std::string_view cb) {
        // Looking for "Made" first limits this to one creation; without it, the second step would
        // make another.
        if (self.is("Maker") && cb == "Update" && !GameObject::Find("Made"))
            AddProbe("Made");
    };
    AddProbe("Maker");
    player->Step(0.0);
    // The new probe wakes and is enabled inside Maker's update, but has no LateUpdate or OnGUI in
    // this frame. This differs from a probe that was registered before the walk and merely enabled
    // during it, which can still be reached.
    EXPECT_EQ(Trace(true),
              (Lines{"Maker.Awake", "Maker.OnEnable", "Maker.Start", "Maker.Update", "Made.Awake",
                     "Made.OnEnable", "Maker.LateUpdate", "Maker.OnGUI"}));
    ClearTrace();
    player->Step(0.0);
    // The start pass comes before the updates, so Made starts ahead of Maker's update and then
    // follows it in registration order.
    EXPECT_EQ(Trace(true), (Lines{"Made.Start", "Maker.Update", "Made.Update", "Maker.LateUpdate",
                                  "Made.LateUpdate", "Maker.OnGUI", "Made.OnGUI"}));
}

TEST_F(LifecycleTest, DeferredDestroyMarksPendingAtOnceAndIsCarriedOutAtTheFramesDestroyStep) {
    Probe* victim = AddProbe("Victim");
    // Handles rather than pointers, because they are asked about the victim after it has been
    // destroyed.
    Handle<GameObject> victimObject = victim->gameObject();
    Handle<Probe> victimHandle = victim;
    Probe::hook = [&](Probe& self, std::string_view cb) {
        if (self.is("Killer") && cb == "Update" && engine::Time::frameCount() == 2) {
            Object::Destroy(victimObject.get());
            EXPECT_TRUE(victimObject->IsPendingDestroy());
            EXPECT_TRUE(victimHandle) << "still alive until the destroy step";
            EXPECT_EQ(GameObject::Find("Victim"), nullptr) << "pending objects are not found";
            // The victim was registered first and would be the natural answer, so getting the
            // killer shows that this search skips pending objects too.
            EXPECT_EQ(Object::FindObjectOfType<Probe>()->name(), "Killer");
        }
    };
    // The killer is registered after the victim, so the victim's update this frame has run.
    AddProbe("Killer");
    player->Step(0.0);
    ClearTrace();
    player->Step(0.0);
    Lines trace = Trace(true);
    // Although still alive, the pending victim gets no LateUpdate or OnGUI. Its disable and
    // destroy come after the last GUI call of the frame.
    EXPECT_EQ(trace, (Lines{"Victim.Update", "Killer.Update", "Killer.LateUpdate", "Killer.OnGUI",
                            "Victim.OnDisable", "Victim.OnDestroy"}));
    EXPECT_FALSE(victimHandle);
    EXPECT_TRUE(victimHandle == nullptr);
    // Comparing with null can't tell a dead handle from one that was never set; destroyed() can.
    EXPECT_TRUE(victimHandle.destroyed());
    EXPECT_EQ(victimHandle.get(), nullptr);
    EXPECT_FALSE(victimObject);
}

TEST_F(LifecycleTest, DestroyingAnObjectDisablesThenDestroysItsSubtreeInPreOrder) {
    Probe* root = AddProbe("R");
    Probe* c1 = AddProbe("C1", root->transform());
    Probe* g = AddProbe("G", c1->transform());
    Probe* c2 = AddProbe("C2", root->transform());
    GameObject* holder = GameObject::Create("Holder");
    // Gives the root a parent, so the test can also check that destroying the subtree detaches it.
    root->transform()->SetParent(holder->transform());
    std::vector<Handle<Probe>> handles{root, c1, g, c2};
    ClearTrace();

    Object::DestroyImmediate(root->gameObject());
    // Two full passes over the subtree: everything is disabled before anything is destroyed, so an
    // OnDestroy finds no neighbour in the subtree still enabled. G comes before C2 because
    // pre-order finishes C1's branch first.
    EXPECT_EQ(Trace(), (Lines{"R.OnDisable", "C1.OnDisable", "G.OnDisable", "C2.OnDisable",
                              "R.OnDestroy", "C1.OnDestroy", "G.OnDestroy", "C2.OnDestroy"}));
    for (auto& h : handles)
        EXPECT_TRUE(h == nullptr);
    EXPECT_EQ(holder->transform()->childCount(), 0u) << "the subtree left its parent";
}

TEST_F(LifecycleTest, DestroyingOneComponentRunsOnlyItsOwnDisableAndDestroy) {
    GameObject* go = GameObject::Create("Both");
    // Both probes trace under the name of their object, so it is the number of entries that shows
    // only one was hit: one pair, not two.
    Probe* first = go->AddComponent<Probe>();
    go->AddComponent<Probe>();
    ClearTrace();
    Object::DestroyImmediate(first);
    EXPECT_EQ(Trace(), (Lines{"Both.OnDisable", "Both.OnDestroy"}));
    EXPECT_EQ(go->GetComponents<Probe>().size(), 1u);
    // The request is refused with an error, and the object keeps its transform.
    Object::DestroyImmediate(go->transform());
    EXPECT_TRUE(go->transform() && go->transform()->IsAlive())
        << "a transform can't be destroyed alone";
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "Transform"), 1u);
}

TEST_F(LifecycleTest, ImmediateDestroyOfTheComponentWhoseCallbackIsRunningIsSafe) {
    Probe::hook = [](Probe& self, std::string_view cb) {
        if (self.is("Self") && cb == "Update") {
            // Disable and destroy run nested inside the update that is still on the call stack,
            // while the walk over the components is under way.
            Object::DestroyImmediate(&self);
            // The callback goes on after its own destruction; the memory is still there.
            EXPECT_FALSE(self.IsAlive());
            EXPECT_EQ(self.name(), "Self");
        }
    };
    Handle<Probe> self = AddProbe("Self");
    AddProbe("Next");
    player->Step(0.0);
    EXPECT_TRUE(self == nullptr);
    Lines trace = Trace(true);
    // Self drops out after its destroy, with no LateUpdate or OnGUI, and the walk still goes on to
    // Next in the same frame.
    Lines expected{"Self.Awake",     "Self.OnEnable", "Next.Awake",      "Next.OnEnable",
                   "Self.Start",     "Next.Start",    "Self.Update",     "Self.OnDisable",
                   "Self.OnDestroy", "Next.Update",   "Next.LateUpdate", "Next.OnGUI"};
    EXPECT_EQ(trace, expected);
}

// A component that keeps one live instance, like the host component.
class Single : public engine::MonoBehaviour {
public:
    // A weak handle, so it reads as none once the instance is destroyed and a later component can
    // take its place.
    static inline Handle<Single> instance;

protected:
    void Awake() override {
        // A newcomer leaves before the assignment below, so the first instance keeps its place.
        // The destroy is deferred, which keeps this object valid for the rest of the call.
        if (instance) {
            Destroy(this);
            return;
        }
        instance = this;
    }
};

TEST_F(LifecycleTest, SingleInstanceNewcomerDestroyingItselfInWakeGetsNoEnableOrStart) {
    // The static handle outlasts a test, so it is emptied before the first component claims it.
    Single::instance.reset();
    GameObject::Create("First")->AddComponent<Single>();
    Single* second = GameObject::Create("Second")->AddComponent<Single>();
    ASSERT_NE(second, nullptr) << "a deferred destroy keeps it alive until the destroy step";
    EXPECT_TRUE(second->IsPendingDestroy());
    Handle<Single> handle = second;
    player->Step(0.0);
    Lines trace = Trace();
    // Being pending is enough to stop the enable that follows the wake, and the start as well.
    // There is no Second.OnDisable either, since it was never enabled.
    EXPECT_EQ(trace, (Lines{"First.Awake", "First.OnEnable", "Second.Awake", "First.Start",
                            "Second.OnDestroy"}));
    EXPECT_TRUE(handle == nullptr);
    EXPECT_EQ(Single::instance->name(), "First");
}

TEST_F(LifecycleTest, AddsNestedInsideWakeRunTheirOwnWakeAndEnableFirst) {
    Probe::hook = [](Probe& self, std::string_view cb) {
        if (cb != "Awake")
            return;
        // The count is 1 only during the first wake. The nested add makes it 2, so the inner wake
        // adds nothing and the recursion ends.
        if (self.is("Host") && self.GetComponents<Probe>().size() == 1)
            self.gameObject()->AddComponent<Probe>();
    };
    GameObject* host = GameObject::Create("Host");
    host->AddComponent<Probe>();
    // Both probes share a name. Read as nested calls, the order is outer wake, inner wake, inner
    // enable, outer enable: the inner add is complete before the outer one goes on.
    EXPECT_EQ(Trace(), (Lines{"Host.Awake", "Host.Awake", "Host.OnEnable", "Host.OnEnable"}));
    EXPECT_EQ(host->GetComponents<Probe>().size(), 2u);
}

TEST_F(LifecycleTest, AnExceptionEscapingACallbackIsLoggedAndTheRestOfTheWalkRuns) {
    // Two throws at different points: one in the middle of the update walk, one inside
    // AddComponent.
    Probe::hook = [](Probe& self, std::string_view cb) {
        if (self.is("Thrower") && cb == "Update")
            throw std::runtime_error("boom");
        if (self.is("BadWake") && cb == "Awake")
            throw std::logic_error("second camera zoom");
    };
    AddProbe("Thrower");
    Probe* badWake = AddProbe("BadWake");
    AddProbe("After");
    ASSERT_NE(badWake, nullptr) << "a wake that throws leaves the component in place";
    EXPECT_TRUE(badWake->enabled()) << "and switched on as it was";
    player->Step(0.0);

    auto updates = Trace(true);
    EXPECT_NE(std::find(updates.begin(), updates.end(), "After.Update"), updates.end());
    // A wake that throws still counts as done, so the component goes on to be enabled, started and
    // updated like any other.
    for (const char* call : {"BadWake.OnEnable", "BadWake.Start", "BadWake.Update"})
        EXPECT_NE(std::find(updates.begin(), updates.end(), call), updates.end()) << call;
    bool found = false;
    // The text names the callback in which the exception escaped; the stack field carries the
    // exception's type and message.
    for (const auto& m : engine::Log::Captured())
        if (m.kind == engine::LogKind::Exception &&
            m.text.find("Probe.Update: boom") != std::string::npos) {
            EXPECT_EQ(m.stack, "std::runtime_error: boom");
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Exception, "second camera zoom"), 1u);
}

TEST_F(LifecycleTest, PauseAndFocusReachWokenComponentsInRegistrationOrderAndPauseTheFrames) {
    AddProbe("A");
    Probe* b = AddProbe("B");
    b->SetEnabled(false);  // disabled components still hear about the application
    ClearTrace();

    // Focus goes first and pause second, and every component hears the one before any hears the
    // other. Coming back runs the two in reverse, so no component gains focus while still paused.
    player->GoToBackground();
    EXPECT_EQ(Trace(), (Lines{"A.OnApplicationFocus(false)", "B.OnApplicationFocus(false)",
                              "A.OnApplicationPause(true)", "B.OnApplicationPause(true)"}));
    int frames = player->frameCount();
    player->StepFrames(3, 0.02);
    EXPECT_EQ(player->frameCount(), frames) << "no frame runs while paused";

    ClearTrace();
    player->ComeToForeground();
    EXPECT_EQ(Trace(), (Lines{"A.OnApplicationPause(false)", "B.OnApplicationPause(false)",
                              "A.OnApplicationFocus(true)", "B.OnApplicationFocus(true)"}));
}

TEST_F(LifecycleTest, QuitCallsEveryLiveComponentOnceThenDestroysEverythingOnce) {
    int teardownCalls = 0;
    Probe* kept = AddProbe("Kept");
    // Surviving scene loads does not exempt an object from quitting: Kept is destroyed along with
    // the rest.
    Object::DontDestroyOnLoad(kept);
    AddProbe("Plain");
    Probe::hook = [&](Probe& self, std::string_view cb) {
        if (self.is("Plain") && cb == "Update" && engine::Time::frameCount() == 2)
            engine::Application::Quit();
        if (cb == "OnDestroy" || cb == "OnApplicationQuit")
            ++teardownCalls;
    };
    player->Step(0.0);
    ClearTrace();
    player->Step(0.0);
    // All components hear of the quit before the first object goes. After that each object is
    // disabled and destroyed in turn, unlike a single subtree, where all disables come first.
    EXPECT_EQ(Trace(), (Lines{"Kept.OnApplicationQuit", "Plain.OnApplicationQuit", "Kept.OnDisable",
                              "Kept.OnDestroy", "Plain.OnDisable", "Plain.OnDestroy"}));
    EXPECT_TRUE(player->hasQuit());
    EXPECT_FALSE(engine::Application::isPlaying());
    // Two probes with one OnApplicationQuit and one OnDestroy each make 4; OnDisable is not
    // counted.
    EXPECT_EQ(teardownCalls, 4);
    ClearTrace();
    player->Step(0.0);
    EXPECT_TRUE(Trace(true).empty()) << "no frame runs after quit";
    // Done here, while the counter captured by the hook still exists, to show that destroying the
    // player does not repeat the teardown.
    player.reset();
    EXPECT_EQ(teardownCalls, 4) << "nothing runs twice";
}

TEST_F(LifecycleTest, HandlesAreWeakAndIdsAreNeverReused) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Handle<GameObject> ha = a, hb = b, none;
    EXPECT_GT(b->GetInstanceID(), a->GetInstanceID());
    EXPECT_TRUE(none == nullptr);
    // Equal to null, but not destroyed: this handle never pointed at anything.
    EXPECT_FALSE(none.destroyed());
    EXPECT_FALSE(ha == hb);
    EXPECT_TRUE(ha == Handle<GameObject>(a));
    std::unordered_set<Handle<GameObject>> set{ha, hb};
    // Looks the object up through a fresh handle, which works only if equal handles also hash
    // alike.
    EXPECT_EQ(set.count(Handle<GameObject>(a)), 1u);

    std::int32_t oldId = a->GetInstanceID();
    Object::DestroyImmediate(a);
    EXPECT_TRUE(ha == nullptr);
    EXPECT_TRUE(ha.destroyed());
    EXPECT_EQ(ha.operator->(), nullptr);
    EXPECT_EQ(Object::FindObjectFromInstanceID(oldId), nullptr);
    GameObject* c = GameObject::Create("C");
    // Compared after A is gone: its freed id is not handed out again, and ids keep rising.
    EXPECT_GT(c->GetInstanceID(), b->GetInstanceID());
    // A handle to a base type can be made from a pointer to a derived one.
    EXPECT_TRUE(Handle<engine::Component>(c->transform()));
    Object::DestroyImmediate(b);
    // These two were unequal above, while their objects lived. Equality goes by what a handle
    // yields now, so it can change when an object dies.
    EXPECT_TRUE(ha == hb) << "two dead handles are both none";
}

}  // namespace
}  // namespace engine_testing
