/*
 * Exercises the Threader's worker, which runs queued jobs in batches, and the dedicated threads
 * that RunFunc starts when its second argument is true. The Threader is static state, so the
 * fixture clears it before and after each test. Tests that depend on what is queued first hold the
 * worker at a Gate, queue jobs behind it, then open the gate and poll QueuedCount until it is
 * zero. Jobs capture the test's locals by reference, so a test has to see them end, by polling or
 * through Clear, before those locals go out of scope.
 */
#include "host/core/Threader.h"

#include "HostFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Core::Threader;
using Job = Threader::Job;

// Waits are bounded only so that a fault fails the test instead of hanging it.
constexpr auto kPatience = 20s;

// Polls about once a millisecond. The condition is tested before the deadline, so one that already
// holds succeeds however late the call is.
bool WaitFor(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A gate jobs wait at until the test opens it (or their thread is asked to stop).
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [&] { return open_; });
    }
    bool Wait(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        return cv_.wait(lock, stop, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any cv_;
    bool open_ = false;
};

// Atomic because jobs bump it on other threads while the test thread polls it.
struct Counter {
    std::atomic<int> runs{0};
    void Bump() { ++runs; }
};

class ThreaderTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        Threader::Clear();
    }
    void TearDown() override {
        Threader::Clear();
        // Some tests shorten the wait to 50 or 20 ms, and the setting is static, so it is put back
        // for the tests that follow.
        Threader::SetClearWait(3000ms);
        HostFixture::TearDown();
    }
    // Holds the worker in a batch of its own until the gate opens.
    void HoldWorker(Gate& gate, std::atomic<bool>& holding) {
        // Both references must outlive the job, and the caller has to open the gate, or the worker
        // stays blocked.
        Threader::RunFunc(Job::Make([&gate, &holding] {
            holding = true;
            gate.Wait();
        }));
        // Once the flag is set the holder's batch has begun, so a job queued from here on belongs
        // to the next batch and cannot start before the gate opens.
        ASSERT_TRUE(WaitFor([&] { return holding.load(); }));
    }
};

TEST_F(ThreaderTest, SameJobQueuedTwiceBeforeItRunsRunsOnce) {
    Gate gate;
    std::atomic<bool> holding{false};
    HoldWorker(gate, holding);
    Counter counter;
    Threader::RunFunc(Job::Of<&Counter::Bump>(&counter));
    Threader::RunFunc(Job::Of<&Counter::Bump>(&counter));
    EXPECT_EQ(Threader::QueuedCount(), 2u) << "the holder and one counter job";
    gate.Open();
    // The count includes the job being run, as the 2 above shows, so zero means that the counter
    // job has ended and its result can be read.
    ASSERT_TRUE(WaitFor([] { return Threader::QueuedCount() == 0; }));
    EXPECT_EQ(counter.runs.load(), 1);

    Threader::RunFunc(Job::Of<&Counter::Bump>(&counter));  // after its batch ended
    ASSERT_TRUE(WaitFor([&] { return counter.runs.load() == 2; }));
}

TEST_F(ThreaderTest, JobsOnOtherTargetsOrWithOtherIdentitiesAreDifferentJobs) {
    Gate gate;
    std::atomic<bool> holding{false};
    HoldWorker(gate, holding);
    Counter a, b;
    std::atomic<int> made{0};
    Job once = Job::Make([&] { ++made; });
    Threader::RunFunc(Job::Of<&Counter::Bump>(&a));
    Threader::RunFunc(Job::Of<&Counter::Bump>(&b));
    Threader::RunFunc(once);
    Threader::RunFunc(once);  // a copy is the same job
    Threader::RunFunc(Job::Make([&] { ++made; }));
    static const char tag = 0;
    Threader::RunFunc(Job::Keyed(&a, &tag, [&](std::stop_token) { ++made; }));
    Threader::RunFunc(Job::Keyed(&a, &tag, [&](std::stop_token) { ++made; }));
    gate.Open();
    ASSERT_TRUE(WaitFor([] { return Threader::QueuedCount() == 0; }));
    EXPECT_EQ(a.runs.load(), 1);
    EXPECT_EQ(b.runs.load(), 1);
    // Three runs: one for the two requests of once, one for the second Make, which is a new
    // identity despite its equal body, and one for the two Keyed jobs, which share target and tag.
    EXPECT_EQ(made.load(), 3);
}

TEST_F(ThreaderTest, QueuingAJobWhileItsBatchRunsHasNoEffect) {
    std::atomic<int> runs{0};
    // Declared before it is assigned, so that the lambda can capture it by reference and queue the
    // very same job.
    Job self;
    self = Job::Make([&] {
        ++runs;
        // The job still belongs to the running batch, so this request matches it and is dropped.
        // Were it accepted, the job would requeue itself without end.
        Threader::RunFunc(self);
    });
    Threader::RunFunc(self);
    ASSERT_TRUE(WaitFor([] { return Threader::QueuedCount() == 0; }));
    EXPECT_EQ(runs.load(), 1);
}

TEST_F(ThreaderTest, JobQueuedByAJobRunsInTheNextBatch) {
    std::mutex mutex;
    std::vector<std::string> order;
    auto note = [&](const std::string& what) {
        std::lock_guard lock(mutex);
        order.push_back(what);
    };
    Threader::RunFunc(Job::Make([&] {
        note("first");
        // Queued before "first ends" is noted, yet it cannot overtake it: a job queued during a
        // batch waits until that batch is over.
        Threader::RunFunc(Job::Make([&] { note("second"); }));
        note("first ends");
    }));
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(mutex);
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "first ends", "second"}));
}

TEST_F(ThreaderTest, ClearWithNothingRunningDoesNothingAndTheNextJobMakesAWorker) {
    Threader::Clear();
    EXPECT_FALSE(Threader::HasWorker());
    Counter counter;
    Threader::RunFunc(Job::Of<&Counter::Bump>(&counter));
    EXPECT_TRUE(Threader::HasWorker());
    ASSERT_TRUE(WaitFor([&] { return counter.runs.load() == 1; }));
}

TEST_F(ThreaderTest, ClearStopsALongJobThroughItsTokenAndDropsTheQueue) {
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    Threader::RunFunc(Job::Make([&](std::stop_token stop) {
        started = true;
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);  // one step at a time
        sawStop = true;
    }));
    Counter behind;
    // With the long job already running, the counter job is left waiting in the queue, which is
    // the state Clear has to deal with.
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    Threader::RunFunc(Job::Of<&Counter::Bump>(&behind));
    Threader::Clear();
    EXPECT_TRUE(sawStop.load()) << "Clear returns after the job ended";
    EXPECT_FALSE(Threader::HasWorker());
    EXPECT_EQ(behind.runs.load(), 0) << "the queue was emptied";
    // The job ended within the bounded wait, so no error about a thread that did not stop is
    // logged.
    EXPECT_EQ(engine::Log::Captured().size(), 0u);
}

TEST_F(ThreaderTest, ClearStopsTheWorkerThenDedicatedThreadsLastStartedFirst) {
    std::mutex mutex;
    std::vector<std::string> stopped;
    std::atomic<int> running{0};
    auto longJob = [&](std::string name) {
        // The name is copied, because the parameter of longJob is gone by the time the job runs.
        return Job::Make([&, name](std::stop_token stop) {
            // Runs on the thread that asks for the stop, in the order of the requests.
            std::stop_callback onStop(stop, [&, name] {
                std::lock_guard lock(mutex);
                stopped.push_back(name);
            });
            // Raised only after the callback is registered. A callback registered after the
            // request would run at once on the job's own thread, and the recorded order would then
            // depend on scheduling.
            ++running;
            while (!stop.stop_requested())
                std::this_thread::sleep_for(1ms);
        });
    };
    Threader::RunFunc(longJob("worker"));
    Threader::RunFunc(longJob("first"), true);
    Threader::RunFunc(longJob("second"), true);
    ASSERT_TRUE(WaitFor([&] { return running.load() == 3; }));
    EXPECT_EQ(Threader::DedicatedThreadCount(), 2u);
    Threader::Clear();
    EXPECT_EQ(stopped, (std::vector<std::string>{"worker", "second", "first"}));
    EXPECT_EQ(Threader::DedicatedThreadCount(), 0u);
}

TEST_F(ThreaderTest, JobThatIgnoresItsTokenIsLeftAfterTheBoundedWait) {
    Threader::SetClearWait(50ms);
    Gate gate;
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    Threader::RunFunc(Job::Make([&] {
                          started = true;
                          gate.Wait();  // deaf to the stop request
                          finished = true;
                      }),
                      true);
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    Threader::Clear();
    EXPECT_FALSE(finished.load());
    EXPECT_EQ(Logged(engine::LogKind::Error, "did not stop within 50 ms"), 1u);
    // The abandoned thread still refers to the gate and the flags on this stack, so the test must
    // let it finish before returning.
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return finished.load(); }));
}

TEST_F(ThreaderTest, JobLeftRunningAfterClearKeepsASharedTargetAliveUntilItEnds) {
    Threader::SetClearWait(20ms);
    struct Target {
        // Points outside the object, so the flag can still be read once the target is destroyed.
        std::atomic<bool>* destroyed;
        int touched = 0;
        ~Target() { *destroyed = true; }
    };
    std::atomic<bool> destroyed{false};
    std::atomic<bool> started{false};
    std::atomic<bool> touchedAfterClear{false};
    Gate gate;
    auto target = std::make_shared<Target>();
    target->destroyed = &destroyed;
    // The target is captured by value, which gives the job its own share of it; the other locals
    // are captured by reference.
    Threader::RunFunc(Job::Make([&, target] {
                          started = true;
                          gate.Wait();  // still running when Clear gives up on it
                          ++target->touched;
                          touchedAfterClear = !destroyed.load();
                      }),
                      true);
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    Threader::Clear();
    target.reset();  // the owner lets go once Clear has returned
    EXPECT_FALSE(destroyed.load());
    gate.Open();
    // The last share goes with the job itself, so the flag turns true only after the body has run
    // and touchedAfterClear is settled.
    ASSERT_TRUE(WaitFor([&] { return destroyed.load(); }));
    EXPECT_TRUE(touchedAfterClear.load());
}

TEST_F(ThreaderTest, ThrowingJobIsLoggedAndTheWorkerGoesOn) {
    Counter after;
    Threader::RunFunc(Job::Make([] { throw std::runtime_error("bad package"); }));
    Threader::RunFunc(Job::Of<&Counter::Bump>(&after));
    // An int is not a std::exception, so only a catch-all can hold it; an exception that leaves a
    // thread's function ends the process.
    Threader::RunFunc(Job::Make([] { throw 7; }), true);
    // The counter job is queued behind the throwing one on the same worker, so its run shows that
    // the worker survived the exception.
    ASSERT_TRUE(WaitFor([&] { return after.runs.load() == 1; }));
    ASSERT_TRUE(WaitFor([] { return Threader::DedicatedThreadCount() == 0; }));
    EXPECT_EQ(Logged(engine::LogKind::Error, "Threader: a job failed: bad package"), 1u);
    EXPECT_EQ(Logged(engine::LogKind::Error, "unknown exception"), 1u);
}

TEST_F(ThreaderTest, JobQueuedByAStoppingJobIsDropped) {
    std::atomic<bool> started{false};
    Threader::RunFunc(Job::Make([&](std::stop_token stop) {
        started = true;
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);
        Threader::RunFunc(Job::Make([] {}));  // would otherwise make a new worker
    }));
    ASSERT_TRUE(WaitFor([&] { return started.load(); }));
    Threader::Clear();
    EXPECT_FALSE(Threader::HasWorker());
}

TEST_F(ThreaderTest, EmptyJobIsIgnored) {
    Threader::RunFunc(Job());
    // An empty std::function makes an empty job as well. It is turned away before a worker exists,
    // instead of throwing bad_function_call on one.
    Threader::RunFunc(Job::Make(std::function<void()>()));
    EXPECT_FALSE(Threader::HasWorker());
}

}  // namespace
