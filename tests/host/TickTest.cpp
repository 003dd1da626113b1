/*
 * Tests the pump that drives ticks, the Timer built on it, and the Multicast handler lists that
 * timers call. A tick registers itself when constructed, and TickManager::Update then walks the
 * entries from the newest to the oldest, calls the valid ones that are not paused and drops the
 * invalid or destroyed ones. Since the manager is shared by the whole process, the fixture pumps
 * once and takes the remaining count as a baseline, and the tests look at the difference. Scripted
 * ticks change the manager's state in mid-pump to pin down when such a change takes effect.
 */
#include "host/core/Multicast.h"
#include "host/core/Tick.h"
#include "host/core/TickManager.h"
#include "host/core/Timer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Solvane::Utils::Multicast;
using Solvane::Utils::Tick;
using Solvane::Utils::TickManager;
using Solvane::Utils::Timer;

TickManager& Manager() {
    return TickManager::GetIns();
}

// "fire3" and the like, built by appending (GCC 12 misreports "text" + std::string).
std::string Tag(const char* name, int n) {
    std::string tag = name;
    tag += std::to_string(n);
    return tag;
}

// A tick that runs a callback, so a test can script what happens inside a pump.
class ScriptedTick : public Tick {
public:
    // Constructing the tick is enough to have it pumped; an explicit Register adds another entry.
    // Without a callback the tick only records its calls.
    explicit ScriptedTick(std::function<void(ScriptedTick&)> onUpdate = {})
        : onUpdate_(std::move(onUpdate)) {}
    void Update(float delta) override {
        ++calls;
        lastDelta = delta;
        // The callback comes last because it may destroy this tick, after which no member may be
        // touched.
        if (onUpdate_)
            onUpdate_(*this);
    }
    int calls = 0;
    float lastDelta = -1.0f;

private:
    std::function<void(ScriptedTick&)> onUpdate_;
};

class TickTest : public ::testing::Test {
protected:
    // Leftovers of earlier tests are destroyed ticks: one pump drops their entries.
    void SetUp() override {
        Manager().Update(0.0f);
        baseline = Manager().Count();
    }
    // The difference is unsigned, so it holds only while the entries counted in the baseline stay
    // registered.
    std::size_t Entries() const { return Manager().Count() - baseline; }
    std::size_t baseline = 0;
};

struct TimerCase {
    const char* name;
    float delay;
    int repeat;
    std::vector<float> deltas;
    std::vector<int> fireFrames;  // 1-based
    int completeFrame;            // 0: never completes
    // For a timer that completes this is completeFrame + 1: it turns invalid inside its own call,
    // and its entry goes when the next pump reaches it.
    int removedFrame;             // the pump after which the entry is gone; 0: never
};

class TimerCaseTest : public TickTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerCaseTest, FiresCompletesAndLeavesInTheGivenFrames) {
    const TimerCase& c = GetParam();
    Timer timer(c.delay, c.repeat);
    std::vector<int> fired;
    std::vector<float> firedDeltas;
    std::vector<std::string> events;
    int frame = 0;
    timer.timerHandler.Add([&](float delta) {
        fired.push_back(frame);
        firedDeltas.push_back(delta);
        events.push_back(Tag("fire", frame));
    });
    timer.completeHandler.Add([&] { events.push_back(Tag("complete", frame)); });

    int removedAt = 0;
    for (float delta : c.deltas) {
        // Raised before the pump, so the handlers, which capture it by reference, record 1-based
        // frames; the delta of frame n is deltas[n - 1].
        ++frame;
        Manager().Update(delta);
        if (removedAt == 0 && Entries() == 0)
            removedAt = frame;
    }

    EXPECT_EQ(fired, c.fireFrames);
    for (std::size_t i = 0; i < fired.size(); ++i)
        EXPECT_EQ(firedDeltas[i], c.deltas[static_cast<std::size_t>(fired[i] - 1)])
            << "the handler gets the frame's delta, not the elapsed interval";
    if (c.completeFrame == 0) {
        EXPECT_TRUE(timer.isValid);
        // With position 0, rfind can match only at the start of the text, so this asks that no
        // event begins with "complete".
        for (const auto& e : events)
            EXPECT_NE(e.rfind("complete", 0), 0u) << e;
    } else {
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events.back(), Tag("complete", c.completeFrame));
        EXPECT_EQ(events[events.size() - 2], Tag("fire", c.completeFrame))
            << "the complete handler runs right after the last timer handler";
        EXPECT_FALSE(timer.isValid);
    }
    EXPECT_EQ(removedAt, c.removedFrame);
}

// A timer fires when its time is greater than the delay, at most once per frame, and then keeps
// the rest. With delay 1 and frames of 0.5 the time goes 0.5, 1.0, 1.5, so it fires in frame 3 and
// keeps 0.5, then fires again in frames 5 and 7. A first frame of 5.0 leaves 4.0, and the tiny
// frames after it use that up one firing at a time until about 0.04 is left. With delay 0, the
// first positive delta stays in the time, so later zero deltas fire too.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerCaseTest,
    ::testing::Values(
        TimerCase{"ThreeRepeatsOfOneSecondInHalfSecondFrames",
                  1.0f,
                  3,
                  {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
                  {3, 5, 7},
                  7,
                  8},
        TimerCase{"LongFrameCarriesOverIntoTinyFrames",
                  1.0f,
                  0,
                  {5.0f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f},
                  {1, 2, 3, 4, 5},
                  0,
                  0},
        TimerCase{"DelayZeroFiresEveryFrameOnceStarted",
                  0.0f,
                  0,
                  {0.016f, 0.0f, 0.016f, 0.0f},
                  {1, 2, 3, 4},
                  0,
                  0},
        TimerCase{
            "DelayZeroWaitsForAPositiveDelta", 0.0f, 0, {0.0f, 0.0f, 0.016f, 0.0f}, {3, 4}, 0, 0},
        TimerCase{"TimeEqualToDelayDoesNotFire", 1.0f, 0, {1.0f, 0.5f}, {2}, 0, 0},
        TimerCase{"SingleRepeatCompletesAtOnce", 0.5f, 1, {0.3f, 0.3f, 0.3f}, {2}, 2, 3},
        TimerCase{"NegativeRepeatIsEndless", 0.0f, -1, {0.1f, 0.1f, 0.1f}, {1, 2, 3}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TickTest, PausedTimerNeitherRunsNorAccumulates) {
    Timer timer(1.0f, 0);
    int fired = 0;
    timer.timerHandler.Add([&](float) { ++fired; });
    timer.isPause = true;
    for (int i = 0; i < 3; ++i)
        Manager().Update(0.6f);
    timer.Update(0.6f);  // also when called directly
    EXPECT_EQ(timer.time(), 0.0f);
    timer.isPause = false;
    // The 2.4 seconds offered during the pause left no trace: the time is now 0.6, below the
    // delay, and the next pump makes it 1.2, which fires.
    Manager().Update(0.6f);
    EXPECT_EQ(fired, 0);
    Manager().Update(0.6f);
    EXPECT_EQ(fired, 1);
    timer.resetTime();
    EXPECT_EQ(timer.time(), 0.0f);
}

TEST_F(TickTest, TicksRunFromTheLastRegisteredToTheFirst) {
    std::vector<int> order;
    ScriptedTick a([&](ScriptedTick&) { order.push_back(1); });
    ScriptedTick b([&](ScriptedTick&) { order.push_back(2); });
    ScriptedTick c([&](ScriptedTick&) { order.push_back(3); });
    Manager().Update(0.1f);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(a.lastDelta, 0.1f);
}

TEST_F(TickTest, TickMadeDuringAPumpRunsFromTheNextPump) {
    std::unique_ptr<ScriptedTick> made;
    ScriptedTick maker([&](ScriptedTick&) {
        if (!made)
            made = std::make_unique<ScriptedTick>();
    });
    Manager().Update(0.1f);
    ASSERT_NE(made, nullptr);
    // The walk moves towards older entries, so a tick registered in the middle of it is newer than
    // anything still to come.
    EXPECT_EQ(made->calls, 0);
    Manager().Update(0.1f);
    EXPECT_EQ(made->calls, 1);
}

TEST_F(TickTest, InvalidBeforeTheWalkReachesItIsRemovedUncalled) {
    ScriptedTick early;  // registered first, so walked last
    ScriptedTick late([&](ScriptedTick&) { early.isValid = false; });
    Manager().Update(0.1f);
    EXPECT_EQ(early.calls, 0);
    // Only late is left: early was already invalid when the walk got to it, so its entry went in
    // the same pump.
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(TickTest, InvalidDuringItsOwnCallIsRemovedInTheNextPump) {
    ScriptedTick self([](ScriptedTick& t) { t.isValid = false; });
    Manager().Update(0.1f);
    EXPECT_EQ(self.calls, 1);
    // Validity is looked at before the call, so a tick that invalidates itself keeps its entry
    // until the next pump, which drops it uncalled.
    EXPECT_EQ(Entries(), 1u);
    Manager().Update(0.1f);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(TickTest, PausedTickIsSkippedAndKept) {
    ScriptedTick tick;
    tick.isPause = true;
    Manager().Update(0.1f);
    EXPECT_EQ(tick.calls, 0);
    // Unlike an invalid tick, a paused one stays registered and can be resumed.
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(TickTest, UnRegisterOfATwiceRegisteredTickRemovesBothEntries) {
    ScriptedTick tick;
    // The constructor has already registered the tick, so this makes a second entry for it.
    tick.Register();
    Manager().Update(0.1f);
    EXPECT_EQ(tick.calls, 2) << "registered twice, called twice per pump";
    Manager().UnRegister(&tick);
    EXPECT_EQ(Entries(), 2u) << "UnRegister only marks it";
    Manager().Update(0.1f);
    EXPECT_EQ(tick.calls, 2);
    EXPECT_EQ(Entries(), 0u);
}

TEST_F(TickTest, PumpFromInsideAPumpDoesNothing) {
    ScriptedTick victim;
    ScriptedTick invalid;
    invalid.isValid = false;
    // Registered last and so walked first. If the inner pump ran, it would call this tick again
    // without end and reach the victim more than once.
    ScriptedTick nested([](ScriptedTick&) { Manager().Update(0.1f); });
    Manager().Update(0.1f);
    EXPECT_EQ(nested.calls, 1);
    EXPECT_EQ(victim.calls, 1);
    // The outer pump still finished its work: the invalid tick was dropped, while the victim and
    // the nested one remain.
    EXPECT_EQ(Entries(), 2u);
}

TEST_F(TickTest, NoneIsIgnored) {
    Manager().Register(nullptr);
    Manager().UnRegister(nullptr);
    EXPECT_EQ(Entries(), 0u);
    Manager().Update(0.1f);
}

TEST_F(TickTest, DestroyedTickIsNeverCalled) {
    auto doomed = std::make_unique<ScriptedTick>();
    int doomedCalls = 0;
    // The count lives in the test and not in the tick, because the victim is gone when it is
    // checked.
    auto victim = std::make_unique<ScriptedTick>([&](ScriptedTick&) { ++doomedCalls; });
    victim->Register();                                           // two entries, both must go
    ScriptedTick killer([&](ScriptedTick&) { victim.reset(); });  // walked before victim
    doomed.reset();  // destroyed by its owner between pumps
    Manager().Update(0.1f);
    EXPECT_EQ(doomedCalls, 0);
    Manager().Update(0.1f);
    EXPECT_EQ(Entries(), 1u) << "only the killer is left";
}

TEST_F(TickTest, TickMayDestroyItselfInItsUpdate) {
    std::unique_ptr<ScriptedTick> self;
    // Captured by reference, since the pointer is still empty while the callback is being made; by
    // the time of the pump it owns the tick.
    self = std::make_unique<ScriptedTick>([&](ScriptedTick&) { self.reset(); });
    ScriptedTick second;  // walked before self
    ScriptedTick first;
    Manager().Update(0.1f);
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    // After this pump the entry of the destroyed tick is gone and the two others remain.
    Manager().Update(0.1f);
    EXPECT_EQ(Entries(), 2u);
}

TEST_F(TickTest, TimerDestroyedByItsOwnHandlerStopsSafely) {
    auto timer = std::make_unique<Timer>(0.0f, 1);
    bool completed = false;
    timer->completeHandler.Add([&] { completed = true; });
    // With one repeat the complete handler would follow in this same pump. The reset destroys the
    // timer together with its handler lists, so nothing more may be called.
    timer->timerHandler.Add([&](float) { timer.reset(); });
    Manager().Update(0.1f);
    EXPECT_EQ(timer, nullptr);
    EXPECT_FALSE(completed);
    Manager().Update(0.1f);
    EXPECT_EQ(Entries(), 0u);
}

TEST(MulticastTest, CallsInOrderAndChangesDuringACallTakeEffectNextTime) {
    Multicast<int> handlers;
    std::vector<std::string> seen;
    // Zero stands for "not added yet"; it is also what Add returns for an empty handler, as
    // checked below.
    Multicast<int>::Id late = 0;
    auto first = handlers.Add([&](int v) {
        seen.push_back(Tag("a", v));
        if (late == 0)
            late = handlers.Add([&](int w) { seen.push_back(Tag("c", w)); });
    });
    handlers.Add([&](int v) { seen.push_back(Tag("b", v)); });
    EXPECT_EQ(handlers.Add(nullptr), 0u);
    handlers.Invoke(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1"}));
    EXPECT_TRUE(handlers.Remove(first));
    EXPECT_FALSE(handlers.Remove(first));
    handlers.Invoke(2);
    // The handler added during the first call runs from the second one on, after b, and the
    // removed one is silent.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "b2", "c2"}));
    handlers.Set([&](int v) { seen.push_back(Tag("only", v)); });
    EXPECT_EQ(handlers.size(), 1u);
    handlers.Clear();
    EXPECT_TRUE(handlers.empty());
    handlers.Invoke(3);
    // Still the four texts from before: Set replaced the handlers without calling the new one, and
    // an empty list calls nothing.
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
