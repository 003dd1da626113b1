/*
 * Runs the object pool and the logger from several threads at once. Each test starts its threads
 * inside an inner block, and the end of that block joins them, because a jthread joins when it is
 * destroyed. The checks after the block therefore see final values.
 */
#include "host/core/ObjectPool.h"

#include "HostFixture.h"
#include "host/core/Logger.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Core::IClear;
using Core::ObjectPool;

struct Shared : IClear {
    static inline std::atomic<int> made{0};
    Shared() { ++made; }
    void Clear() override { payload = 0; }
    // Raised while a thread holds the object. It is atomic so that a double handout can be
    // detected, whereas payload is a plain int that relies on having one holder at a time.
    std::atomic<bool> inUse{false};
    int payload = 0;
};

struct Churned : IClear {
    void Clear() override {}
};

class ObjectPoolThreadsTest : public HostFixture {};

TEST_F(ObjectPoolThreadsTest, EightThreadsNeverShareAnObject) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 5000;
    std::atomic<int> doubleHandouts{0};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kRounds; ++i) {
                    auto a = ObjectPool::GetInstance<Shared>();
                    auto b = ObjectPool::GetInstance<Shared>();
                    for (auto* object : {a.get(), b.get()}) {
                        // exchange returns the previous value, so true means that another holder
                        // already has this object.
                        if (object->inUse.exchange(true))
                            ++doubleHandouts;
                        object->payload = t;
                    }
                    // The flags must come down before the objects go back; otherwise the next
                    // thread to get one would count a double handout that never happened.
                    for (auto* object : {a.get(), b.get()})
                        object->inUse = false;
                    ObjectPool::ReturnInstance(std::move(b));
                    ObjectPool::ReturnInstance(std::move(a));
                }
            });
        }
    }
    EXPECT_EQ(doubleHandouts.load(), 0);
    // Each thread holds two objects at most, so no more than 16 are needed at once. That is below
    // the pool's limit of 128, so none is dropped and the free count equals the number made.
    EXPECT_LE(Shared::made.load(), 2 * kThreads) << "objects in flight only; the rest reused";
    EXPECT_EQ(ObjectPool::FreeCount<Shared>(), static_cast<std::size_t>(Shared::made.load()));
    EXPECT_EQ(engine::Log::Captured().size(), 0u) << "no duplicate returns";
}

TEST_F(ObjectPoolThreadsTest, ClearingWhileOthersGetAndReturnIsSafe) {
    std::atomic<bool> stop{false};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                while (!stop.load())
                    ObjectPool::ReturnInstance(ObjectPool::GetInstance<Churned>());
            });
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (i % 2 == 0)
                    ObjectPool::Clear<Churned>();
                else
                    ObjectPool::Clear();
            }
            // Ends the loops of the other four threads. They watch only this flag and not the
            // jthread stop request, so joining them would hang without it.
            stop = true;
        });
    }
    // How many objects remain depends on how the threads interleave, so only the upper limit can
    // be checked.
    EXPECT_LE(ObjectPool::FreeCount<Churned>(), static_cast<std::size_t>(ObjectPool::maxNum));
}

TEST_F(ObjectPoolThreadsTest, LoggingFromManyThreadsReachesTheEngineLog) {
    constexpr int kThreads = 8;
    constexpr int kLines = 100;
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) {
                    Logger::LogError("thread {0} line {1}", t, i);
                    Logger::Capture("captured", "", engine::LogKind::Error);
                }
            });
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i)
                Logger::SetLevel(Logger::LogLevel::DEBUG);
        });
    }
    EXPECT_EQ(Logged(engine::LogKind::Error, "line"), static_cast<std::size_t>(kThreads * kLines));
    // The exact count also needs the pending list to be empty when the test starts.
    EXPECT_EQ(Logger::PendingCount(), static_cast<std::size_t>(kThreads * kLines));
    UsePersistentPath("");
    Logger::WritePending();  // no log folder: entries are dropped back to the pool
    EXPECT_EQ(Logger::PendingCount(), 0u);
}

}  // namespace
