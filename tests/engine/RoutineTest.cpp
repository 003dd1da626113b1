// Routines: the synchronous first run, each kind of wait, stopping, and how they end with their
// component or object. Also the shape of asynchronous operations.

#include <memory>
#include <string>
#include <vector>

#include "engine/AsyncOperation.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "tests/engine/EngineFixture.h"

namespace engine_testing {
namespace {

using engine::GameObject;
using engine::Object;
using engine::Routine;
using engine::RoutineHandle;

// Starts coroutines on a Runner component, steps the player a known number of frames and checks
// when each routine went on. Routines and callbacks write to this one journal through Note, which
// adds the frame number, so comparing it with an expected list checks order and frame together. It
// outlives a single test, hence SetUp empties it. Runner's LateUpdate writes an entry in each
// frame it is called, which shows on which side of the late walk a routine resumed; tests that
// don't need these entries erase them.
std::vector<std::string> journal;

// Appends the text with the current frame, so "a 1" written in frame 1 becomes "a 1@1". Before the
// first step the frame is 0.
void Note(const std::string& what) {
    journal.push_back(what + "@" + std::to_string(engine::Time::frameCount()));
}

// Work that finishes after the given number of frame polls (0: at once, yet done only at the
// next frame's step 2).
class TestOperation : public engine::AsyncOperation {
public:
    explicit TestOperation(int polls) : remaining_(polls) {
        if (remaining_ <= 0)
            FinishWork();
    }

protected:
    void Poll() override {
        // Counts down before testing, so an operation made with 3 finishes in its third poll (2,
        // 1, 0).
        if (--remaining_ <= 0)
            FinishWork();
    }

private:
    int remaining_;
};

// The Routine members are coroutines whose bodies don't run when they are called; they begin once
// StartRoutine accepts them, or when another routine awaits them.
class Runner : public engine::MonoBehaviour {
public:
    // The tag is taken by value because the coroutine keeps its own copy across the waits; a
    // reference to the caller's temporary would dangle after the first one.
    Routine Frames(std::string tag, int n) {
        Note(tag + " start");
        for (int i = 1; i <= n; ++i) {
            co_await engine::NextFrame{};
            Note(tag + " " + std::to_string(i));
        }
    }
    Routine Seconds(float s) {
        co_await engine::WaitForSeconds{s};
        Note("scaled");
    }
    Routine Realtime(float s) {
        co_await engine::WaitForSecondsRealtime{s};
        Note("real");
    }
    Routine EndOfFrames(int n) {
        engine::WaitForEndOfFrame endOfFrame;  // one wait object serving many waits
        for (int i = 0; i < n; ++i) {
            co_await endOfFrame;
            Note("eof");
        }
    }
    // Holding the shared pointer by value keeps the operation alive for as long as the routine
    // waits on it.
    Routine Await(std::shared_ptr<TestOperation> op) {
        co_await op;
        Note("op done");
    }
    Routine Outer() {
        Note("outer");
        co_await Frames("inner", 2);
        Note("outer after");
    }
    Routine WaitOn(RoutineHandle other) {
        co_await other;
        Note("other ended");
    }
    Routine DestroyOwnComponent() {
        Note("destroying");
        // From here to the wait the body must not touch a member, as the component is gone. Note
        // is a free function and can still be called.
        Object::DestroyImmediate(this);
        Note("goes on to its next wait");
        co_await engine::NextFrame{};
        Note("never");
    }
    Routine Throws() {
        // Waits first, so that the exception is thrown while a frame is stepped and not inside
        // StartRoutine.
        co_await engine::NextFrame{};
        throw std::runtime_error("routine failed");
    }

    // Called on each Update when set, which lets a test start routines from inside a frame.
    std::function<void(Runner&)> onUpdate;

protected:
    void Update() override {
        if (onUpdate)
            onUpdate(*this);
    }
    void LateUpdate() override { Note("late"); }
};

class RoutineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
        Start();
        // Created after Start and before any step, so what a test starts right away is noted at
        // frame 0.
        runner = GameObject::Create("Runner")->AddComponent<Runner>();
    }
    Runner* runner = nullptr;
};

using Journal = std::vector<std::string>;

TEST_F(RoutineTest, RunsToItsFirstWaitInsideTheStartCallThenOncePerFrame) {
    RoutineHandle h = runner->StartRoutine(runner->Frames("a", 2));
    EXPECT_EQ(journal, (Journal{"a start@0"}));
    EXPECT_TRUE(h.IsRunning());
    // Two waits need two frames; the third shows that an ended routine adds nothing more. The zero
    // delta is enough because NextFrame counts frames, not time.
    player->StepFrames(3, 0.0);
    EXPECT_EQ(journal, (Journal{"a start@0", "a 1@1", "late@1", "a 2@2", "late@2", "late@3"}))
        << "resumed after the per-frame walk, before the late walk";
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, NextFrameFromInsideAFrameMeansTheFollowingFrame) {
    runner->onUpdate = [](Runner& r) {
        // The routines' turn comes after Update in the same frame, so a NextFrame awaited here has
        // to skip that turn. The frame check keeps it to one routine.
        if (engine::Time::frameCount() == 1)
            r.StartRoutine(r.Frames("u", 1));
    };
    player->StepFrames(2, 0.0);
    EXPECT_EQ(journal, (Journal{"u start@1", "late@1", "u 1@2", "late@2"}));
}

TEST_F(RoutineTest, TimedWaitsFollowScaledOrUnscaledTimeAndNeverEndInsideTheCall) {
    engine::Time::SetTimeScale(0.5f);
    runner->StartRoutine(runner->Seconds(1.0f));
    runner->StartRoutine(runner->Realtime(1.0f));
    runner->StartRoutine(runner->Seconds(0.0f));
    EXPECT_TRUE(journal.empty()) << "even a zero wait resumes in a later frame";
    player->StepFrames(4, 0.5);
    // rfind with position 0 matches only at the start, so this drops the late walk's entries.
    std::erase_if(journal, [](const std::string& s) { return s.rfind("late", 0) == 0; });
    // At half speed each 0.5 s step adds 0.25 s of scaled time: 1 s is reached in frame 4.
    // Unscaled time gets there in frame 2, and the zero wait ends in frame 1.
    EXPECT_EQ(journal, (Journal{"scaled@1", "real@2", "scaled@4"}));
}

TEST_F(RoutineTest, SummedFrameDeltasReachTheWaitDespiteRounding) {
    runner->StartRoutine(runner->Seconds(1.0f));
    runner->StartRoutine(runner->Seconds(0.3f));
    player->StepFrames(10, 0.1);
    std::erase_if(journal, [](const std::string& s) { return s.rfind("late", 0) == 0; });
    // In double arithmetic ten steps of 0.1 add up to 0.9999999999999999, and three stay just
    // below 0.3f, which is about 0.300000012. A bare comparison would resume one frame later, in
    // frames 11 and 4.
    EXPECT_EQ(journal, (Journal{"scaled@3", "scaled@10"}));
}

TEST_F(RoutineTest, EndOfFrameResumesThisFrameWhenAwaitedBeforeTheStepElseTheNext) {
    runner->onUpdate = [](Runner& r) {
        if (engine::Time::frameCount() == 1)
            r.StartRoutine(r.EndOfFrames(2));
    };
    player->StepFrames(2, 0.0);
    // The second wait, awaited while frame 1 is ending, must hold until frame 2 and not be served
    // twice in one pass.
    EXPECT_EQ(journal, (Journal{"late@1", "eof@1", "late@2", "eof@2"}));

    journal.clear();
    runner->onUpdate = nullptr;
    runner->StartRoutine(runner->EndOfFrames(1));  // between frames: the next frame's step
    player->Step(0.0);
    EXPECT_EQ(journal, (Journal{"late@3", "eof@3"}));
}

TEST_F(RoutineTest, AsyncOperationsAreDoneAtTheNextFramesDeliveryStep) {
    auto op = std::make_shared<TestOperation>(0);
    engine::AsyncOperation::Track(op);
    EXPECT_FALSE(op->isDone()) << "never done inside the call that started it";
    op->OnCompleted([](engine::AsyncOperation& done) {
        EXPECT_TRUE(done.isDone());
        Note("completed");
    });
    runner->StartRoutine(runner->Await(op));
    player->Step(0.0);
    // One step delivers the completion callback first, then the waiting routine, both before the
    // late walk.
    EXPECT_EQ(journal, (Journal{"completed@1", "op done@1", "late@1"}));
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);

    bool late = false;
    op->OnCompleted([&](engine::AsyncOperation&) { late = true; });
    EXPECT_TRUE(late) << "a callback added after completion runs at once";
    // A finished operation is dropped from tracking, so it isn't polled again.
    EXPECT_EQ(engine::AsyncOperation::TrackedCount(), 0u);

    auto slow = std::make_shared<TestOperation>(3);
    engine::AsyncOperation::Track(slow);
    // Two polls bring the count from 3 to 1; the step after that finishes the operation.
    player->StepFrames(2, 0.0);
    EXPECT_FALSE(slow->isDone());
    player->Step(0.0);
    EXPECT_TRUE(slow->isDone());
}

TEST_F(RoutineTest, AwaitingARoutineWaitsUntilItHasEnded) {
    runner->StartRoutine(runner->Outer());
    RoutineHandle two = runner->StartRoutine(runner->Frames("b", 2));
    runner->StartRoutine(runner->WaitOn(two));
    player->StepFrames(3, 0.0);
    std::erase_if(journal, [](const std::string& s) { return s.rfind("late", 0) == 0; });
    // Outer is checked before its inner routine, so in frame 2 its turn has passed when inner
    // ends, and it goes on in frame 3. WaitOn was started after its target and is checked after
    // it.
    EXPECT_EQ(journal, (Journal{"outer@0", "inner start@0", "b start@0", "inner 1@1", "b 1@1",
                                "inner 2@2", "b 2@2", "other ended@2", "outer after@3"}))
        << "a waiter checked after its target ended in the same pass resumes at once";
}

TEST_F(RoutineTest, StoppedRoutinesAreNeverResumed) {
    // Five waits are more than the frames stepped here, so a routine that survived its stop would
    // show up in the journal.
    RoutineHandle byHandle = runner->StartRoutine(runner->Frames("h", 5));
    runner->StartRoutine("Init", runner->Frames("n", 5));
    runner->StartRoutine(runner->Frames("kept", 1));
    runner->StopRoutine(byHandle);
    runner->StopRoutine("Init");
    EXPECT_FALSE(byHandle.IsRunning());
    EXPECT_EQ(runner->runningRoutineCount(), 1u);
    player->Step(0.0);
    // "kept" has ended by now, so this is the routine that StopAllRoutines has to end. Its start
    // entry stays, since stopping undoes nothing.
    runner->StartRoutine(runner->Frames("all", 5));
    runner->StopAllRoutines();
    player->StepFrames(2, 0.0);
    EXPECT_EQ(journal, (Journal{"h start@0", "n start@0", "kept start@0", "kept 1@1", "late@1",
                                "all start@1", "late@2", "late@3"}));
}

TEST_F(RoutineTest, KeepRunningWhileDisabledAndEndWhenTheObjectIsDeactivated) {
    RoutineHandle h = runner->StartRoutine(runner->Frames("r", 10));
    runner->SetEnabled(false);
    player->Step(0.0);
    EXPECT_EQ(journal.back(), "r 1@1") << "a disabled component's routines go on";
    runner->gameObject()->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    // A refused routine gives an empty handle and its body never begins, which is why the final
    // journal has no "x start".
    RoutineHandle refused = runner->StartRoutine(runner->Frames("x", 1));
    EXPECT_FALSE(refused);
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Error, "is inactive"), 1u);
    runner->gameObject()->SetActive(true);
    player->Step(0.0);
    // The component is still disabled, hence no late entries either.
    EXPECT_EQ(journal, (Journal{"r start@0", "r 1@1"})) << "no routine survived deactivation";
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponent) {
    RoutineHandle h = runner->StartRoutine(runner->Frames("r", 10));
    Object::Destroy(runner);
    // The routine resumes once more in this step, while the missing late entry shows that
    // LateUpdate no longer reaches the component.
    player->Step(0.0);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(journal, (Journal{"r start@0", "r 1@1"})) << "pending until the destroy step";
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnComponentEndsAtItsNextWait) {
    RoutineHandle h = runner->StartRoutine(runner->DestroyOwnComponent());
    EXPECT_FALSE(h.IsRunning());
    player->StepFrames(2, 0.0);
    EXPECT_EQ(journal, (Journal{"destroying@0", "goes on to its next wait@0"}));
}

TEST_F(RoutineTest, AnExceptionInARoutineIsLoggedAndEndsIt) {
    RoutineHandle h = runner->StartRoutine(runner->Throws());
    // The exception must not leave Step, and the second frame shows that the failed routine isn't
    // resumed and logged again.
    player->StepFrames(2, 0.0);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(engine::Log::CountCaptured(engine::LogKind::Exception, "routine failed"), 1u);
}

TEST_F(RoutineTest, CallAfterFramesRunsAtOnceForNoFramesAndAfterTheGivenFrameCount) {
    struct Case {
        int frames;
        int runsInFrame;
    };
    for (Case c : {Case{0, 0}, Case{-3, 0}, Case{2, 2}}) {
        // -1 stands for "has not run yet".
        int ranAt = -1;
        // The frame count goes on from case to case. The third case begins at frame 6 and runs in
        // frame 8, so ranAt becomes 2.
        int base = engine::Time::frameCount();
        runner->StartRoutine(
            engine::CallAfterFrames(c.frames, [&] { ranAt = engine::Time::frameCount() - base; }));
        if (c.runsInFrame == 0) {
            EXPECT_EQ(ranAt, 0) << c.frames << " frames: inside the call";
        }
        // The lambda refers to locals of this loop pass, so the steps must outlast the longest
        // wait: 3 frames against 2.
        player->StepFrames(3, 0.0);
        EXPECT_EQ(ranAt, c.runsInFrame) << c.frames << " frames";
    }
}

}  // namespace
}  // namespace engine_testing
