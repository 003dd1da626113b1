#pragma once
// Background work: one shared worker thread that runs queued jobs in batches, and
// dedicated threads for long-running jobs.
//
// Jobs have an identity, so the same job is queued only once: Job::Of<&T::Method>(target)
// is "this method on this target" (two such jobs are the same job when method and target
// are); Job::Keyed(target, tag, work) lets a caller name the identity itself; Job::Make
// gives a job an identity of its own, shared by its copies. A job may take a
// std::stop_token and should check it between steps: Threader::Clear requests a stop and
// waits a bounded time, it never interrupts a job.
//
// The shared worker: while its queue is empty it sleeps 200 ms; otherwise the jobs in the
// queue at that moment form the batch, run in order, are then removed, and the worker
// sleeps 10 ms. Jobs of the running batch count as queued until their batch ends. A job
// that throws is logged (Logger::LogError) and the worker goes on.
//
// Lifetimes: Threader::Clear waits only a bounded time, and a job still running then keeps
// running on its own thread after Clear returns. So a job's target must stay alive until
// that job has ended, not merely until Clear returns: hold the target by shared ownership
// (std::shared_ptr captured by the job), or have the target's owner wait for the job's own
// end before freeing it.
//
// Any thread may queue jobs; jobs run outside the queue's lock.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>

#include "host/core/CallIdentity.h"

namespace Core {

class Threader {
public:
    using Work = std::function<void(std::stop_token)>;

    class Job {
    public:
        Job() = default;

        template <auto Method, class T>
        static Job Of(T* target) {
            Job job;
            job.identity_ = CallIdentity::OfMethod<Method>(target);
            job.work_ = [target](std::stop_token stop) {
                if constexpr (std::is_invocable_v<decltype(Method), T*, std::stop_token>)
                    (target->*Method)(stop);
                else
                    (target->*Method)();
            };
            return job;
        }
        static Job Keyed(const void* target, const void* tag, Work work);
        static Job Make(Work work);
        static Job Make(std::function<void()> work);

        bool SameAs(const Job& other) const { return identity_ == other.identity_; }
        explicit operator bool() const { return static_cast<bool>(work_); }
        void operator()(std::stop_token stop) const { work_(stop); }

    private:
        CallIdentity identity_;
        Work work_;
    };

    static constexpr int theadSleepFunc = 10;   // ms after a batch
    static constexpr int theadSleepStep = 200;  // ms while the queue is empty

    // Queues the job on the shared worker (made when there is none) unless the same job
    // is already queued. An empty job is ignored; so is a job queued by a job whose own
    // thread is being stopped.
    static void RunFunc(Job job);
    // With aloneThread, runs the job on a new dedicated thread; otherwise as above.
    static void RunFunc(Job job, bool aloneThread);

    // Empties the worker's queue and asks the worker, then every dedicated thread (the
    // last started first), to stop; waits for them up to the clear wait in all, and leaves
    // a thread that has not ended by then to finish on its own (logged; its job still
    // touches its target until it returns). The next queued job makes a new worker.
    static void Clear();
    static void SetClearWait(std::chrono::milliseconds wait);  // default 3000 ms
    static std::chrono::milliseconds ClearWait();

    static bool HasWorker();
    static std::size_t QueuedCount();           // jobs in the worker's queue
    static std::size_t DedicatedThreadCount();  // dedicated threads not yet ended
};

}  // namespace Core
