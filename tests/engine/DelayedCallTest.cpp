// Delayed calls by method name: when they fire in the frame and in scaled time, repeating ones,
// cancelling, firing on disabled components and inactive objects, and how they end with their
// component.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::GameObject;
using engine::Object;

// Every Caller writes here, so one list shows the order across objects. Some tests clear it midway
// to look at later frames only.
std::vector<std::string> journal;

// Adds the frame number to the text, as in "A ping@2". Clearing the journal does not restart the
// count, so later expectations in a test go on from the frames already stepped.
void Note(const std::string& what) {
    journal.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
}

class Caller : public engine::MonoBehaviour {
public:
    void Ping() {
        Note(name() + " ping");
        if (onPing)
            onPing(*this);
    }
    void Pong() { Note(name() + " pong"); }
    // Notes itself before throwing, so the journal shows that the call ran even though it failed.
    void Fail() {
        Note(name() + " fail");
        throw std::runtime_error("delayed call failed");
    }
    engine::Routine NextFrameNote() {
        co_await engine::NextFrame{};
        Note(name() + " routine");
    }

    // Both hooks are empty unless a test sets them. They let it schedule, cancel or destroy from
    // inside a delayed call or the per-frame walk.
    std::function<void(Caller&)> onPing;
    std::function<void(Caller&)> onUpdate;

protected:
    void Update() override {
        if (onUpdate)
            onUpdate(*this);
    }
    // Marks the late walk in each frame, which shows that delayed calls come before it. Tests that
    // don't need the mark filter it out with Without("late").
    void LateUpdate() override { Note(name() + " late"); }
};

// A class that adds nothing: its base's methods are reachable by name.
class DerivedCaller : public Caller {};

// Invoke finds methods by the names given here. NextFrameNote is absent because tests start it
// directly as a routine.
ENGINE_COMPONENT(Caller, "Tests.DelayedCaller")
    .Method("Ping", &Caller::Ping)
    .Method("Pong", &Caller::Pong)
    .Method("Fail", &Caller::Fail);
ENGINE_COMPONENT(DerivedCaller, "Tests.DerivedDelayedCaller").Base<Caller>();

using Journal = std::vector<std::string>;

// Answers a filtered copy and leaves the journal as it is. The fragment is sought in the whole
// line, object name included, so a name containing it would hide that object's lines.
Journal Without(const std::string& fragment) {
    Journal out;
    for (const auto& line : journal)
        if (line.find(fragment) == std::string::npos)
            out.push_back(line);
    return out;
}

class DelayedCallTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
        Start();
        caller = GameObject::Create("A")->AddComponent<Caller>();
    }
    Caller* caller = nullptr;
};

TEST_F(DelayedCallTest, FiresAfterThePerFrameWalkBeforeRoutinesNeverInsideTheCall) {
    caller->onUpdate = [](Caller& c) {
        // The zero delay makes Ping due at once, but "after Invoke" is noted first, so Invoke only
        // schedules. In frame 2 Pong falls due just as the routine from frame 1 resumes, which
        // sets the two against each other.
        if (engine::Time::frameCount() == 1) {
            c.StartRoutine(c.NextFrameNote());
            c.Invoke("Ping", 0.0f);
            Note("after Invoke");
        } else if (engine::Time::frameCount() == 2) {
            c.Invoke("Pong", 0.0f);
        }
    };
    player->StepFrames(2, 0.1);
    EXPECT_EQ(journal, (Journal{"after Invoke@1", "A ping@1", "A late@1", "A pong@2", "A routine@2",
                                "A late@2"}))
        << "due delayed calls run in step 6, before the resumed routines";
    EXPECT_FALSE(caller->IsInvoking("Pong"));
}

TEST_F(DelayedCallTest, DelayIsScaledTimeSinceTheCall) {
    engine::Time::SetTimeScale(0.5f);
    caller->Invoke("Ping", 1.0f);
    caller->Invoke("Pong", 0.3f);
    EXPECT_TRUE(caller->IsInvoking("Ping"));
    EXPECT_TRUE(caller->IsInvoking());
    player->StepFrames(5, 0.5);
    EXPECT_EQ(Without("late"), (Journal{"A pong@2", "A ping@4"}))
        << "frames of 0.25 s scaled time: 0.3 s needs two, 1 s four";
    EXPECT_FALSE(caller->IsInvoking());

    journal.clear();
    // Five frames have passed, so these steps are frames 6 to 8 and, at full scale, add 0.1 s
    // each.
    engine::Time::SetTimeScale(1.0f);
    caller->Invoke("Ping", 0.3f);
    player->StepFrames(3, 0.1);  // summed deltas reach 0.3 despite rounding
    EXPECT_EQ(Without("late"), (Journal{"A ping@8"}));
}

TEST_F(DelayedCallTest, RepeatingCallsFireFirstAfterTheDelayThenEveryIntervalAtMostOncePerPass) {
    // The calls fall due at 0.2, 0.5 and 0.8 s, which are frames 2, 5 and 8.
    caller->InvokeRepeating("Ping", 0.2f, 0.3f);
    player->StepFrames(9, 0.1);
    EXPECT_EQ(Without("late"), (Journal{"A ping@2", "A ping@5", "A ping@8"}));

    journal.clear();
    // Without this, the next Ping would be due at 1.1 s and show up in frame 11 among the Pongs.
    caller->CancelInvoke("Ping");
    caller->InvokeRepeating("Pong", 0.0f, 0.01f);
    player->StepFrames(3, 0.1);
    EXPECT_EQ(Without("late"), (Journal{"A pong@10", "A pong@11", "A pong@12"}))
        << "an interval shorter than the frame fires once per pass";
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking());
    player->StepFrames(2, 0.1);
    EXPECT_EQ(Without("late").size(), 3u);
}

TEST_F(DelayedCallTest, CancellingOneNameLeavesOtherNamesAndOtherComponents) {
    Caller* other = GameObject::Create("B")->AddComponent<Caller>();
    caller->Invoke("Ping", 0.1f);
    caller->Invoke("Pong", 0.1f);
    caller->Invoke("Pong", 0.2f);
    other->Invoke("Pong", 0.1f);
    // Drops both of the caller's Pong calls, not just the nearest. Three frames are stepped so
    // that the one due at 0.2 s would show if it were left.
    caller->CancelInvoke("Pong");
    EXPECT_FALSE(caller->IsInvoking("Pong"));
    EXPECT_TRUE(caller->IsInvoking("Ping"));
    EXPECT_TRUE(other->IsInvoking("Pong"));
    player->StepFrames(3, 0.1);
    EXPECT_EQ(Without("late"), (Journal{"A ping@1", "B pong@1"}));
}

TEST_F(DelayedCallTest, EarlierDueTimesFireFirstAndCallsMadeInThePassWaitForTheNext) {
    // The later call is scheduled first, and one step of 0.3 s makes both due in the same pass, so
    // the order can only come from the due times.
    caller->Invoke("Pong", 0.2f);
    caller->Invoke("Ping", 0.1f);
    caller->onPing = [](Caller& c) {
        c.Invoke("Pong", 0.0f);  // scheduled inside the pass: the next pass at the earliest
        c.CancelInvoke("Ping");
    };
    player->Step(0.3);
    EXPECT_EQ(Without("late"), (Journal{"A ping@1", "A pong@1"}));
    player->Step(0.1);
    EXPECT_EQ(Without("late"), (Journal{"A ping@1", "A pong@1", "A pong@2"}));

    journal.clear();
    // The hook set above is still in place. In frame 3 Ping fires, schedules a Pong for frame 4
    // and cancels its own repetition, so frame 5 stays empty.
    caller->InvokeRepeating("Ping", 0.0f, 0.1f);  // cancels itself from inside its own call
    player->StepFrames(3, 0.1);
    EXPECT_EQ(Without("late"), (Journal{"A ping@3", "A pong@4"}));
}

TEST_F(DelayedCallTest, KeepFiringWhileDisabledOrInactiveSoAComponentCanBringItsObjectBack) {
    caller->onPing = [](Caller& c) { c.gameObject()->SetActive(true); };
    caller->onUpdate = [](Caller& c) {
        // Scheduled at 0.1 s, so it is due at 0.35 s and fires in frame 4, at 0.4 s.
        c.Invoke("Ping", 0.25f);
        c.gameObject()->SetActive(false);
    };
    player->Step(0.1);
    EXPECT_FALSE(caller->gameObject()->activeSelf());
    // Otherwise the first Update after the object comes back would switch it off again.
    caller->onUpdate = nullptr;
    player->StepFrames(3, 0.1);
    EXPECT_EQ(Without("late"), (Journal{"A ping@4"}));
    EXPECT_TRUE(caller->gameObject()->activeSelf());

    journal.clear();
    caller->SetEnabled(false);
    caller->InvokeRepeating("Pong", 0.1f, 0.1f);
    player->StepFrames(2, 0.1);
    EXPECT_EQ(journal, (Journal{"A pong@5", "A pong@6"})) << "disabled: no late walk, yet calls";
}

TEST_F(DelayedCallTest, EndWhenTheComponentOrItsObjectIsDestroyedAndNoneReachAPendingOne) {
    Caller* second = GameObject::Create("B")->AddComponent<Caller>();
    // This one sits on a child of the second object, so it must go when its parent is destroyed.
    Caller* third = GameObject::Create("C", second->transform())->AddComponent<Caller>();
    caller->InvokeRepeating("Ping", 0.1f, 0.1f);
    second->Invoke("Pong", 0.1f);
    third->Invoke("Pong", 0.1f);
    caller->onUpdate = [&](Caller& c) {
        // The per-frame walk comes before the delayed calls, so all three components are already
        // pending when their calls fall due at 0.1 s in this same frame.
        if (engine::Time::frameCount() == 1) {
            Object::Destroy(&c);  // deferred: pending for the rest of the frame
            Object::Destroy(second->gameObject());
        }
    };
    player->StepFrames(3, 0.1);
    EXPECT_EQ(Without("late"), Journal{}) << "pending components get no delayed calls";

    Caller* last = GameObject::Create("D")->AddComponent<Caller>();
    last->InvokeRepeating("Pong", 0.0f, 0.1f);
    player->Step(0.1);
    // Takes effect at once, without waiting for the frame's end, so last must not be used after
    // this line.
    Object::DestroyImmediate(last);
    player->StepFrames(2, 0.1);
    EXPECT_EQ(Without("late"), (Journal{"D pong@4"}));
}

TEST_F(DelayedCallTest, UnregisteredMethodsLogAndScheduleNothingBaseMethodsAreReachable) {
    caller->Invoke("Missing", 0.0f);
    EXPECT_FALSE(caller->IsInvoking("Missing"));
    // The fragment is the end of the registered name "Tests.DelayedCaller" plus the method, so the
    // log names the class as registered and not as Caller.
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "DelayedCaller.Missing"), 1u);

    auto* derived = GameObject::Create("E")->AddComponent<DerivedCaller>();
    derived->Invoke("Pong", 0.0f);
    player->Step(0.1);
    EXPECT_EQ(Without("late"), (Journal{"E pong@1"}));
}

TEST_F(DelayedCallTest, AThrowingCallIsLoggedAndARepeatingOneGoesOn) {
    caller->InvokeRepeating("Fail", 0.0f, 0.1f);
    player->StepFrames(2, 0.1);
    EXPECT_EQ(Without("late"), (Journal{"A fail@1", "A fail@2"}));
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Exception, "delayed call failed"), 2u);
}

}  // namespace
}  // namespace engine_testing
