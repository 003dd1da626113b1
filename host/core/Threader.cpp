/*
 * Runs jobs off the caller's thread, either one after another on a shared worker or each on a
 * dedicated thread. RunFunc puts a job in the worker's queue or starts a thread for it; Clear
 * takes the worker and the thread list out of the shared state under its lock, then stops and
 * joins them outside it. Each thread reports its end through a Finish it co-owns, which makes a
 * timed join possible. Where both locks are held, the state's mutex is taken before the queue's,
 * and jobs run under neither.
 */
#include "host/core/Threader.h"

#include "host/core/Logger.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Core {
namespace {

using Clock = std::chrono::steady_clock;

// Set on threads the threader runs: the stop token of the running thread.
thread_local const std::stop_token* t_stop = nullptr;

// Signalled when a thread's function has returned.
struct Finish {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    void Set() {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    }
    // The predicate is checked before any waiting, so a thread that has already ended counts as in
    // time even when the deadline has passed.
    bool WaitUntil(Clock::time_point deadline) {
        std::unique_lock lock(mutex);
        return ended.wait_until(lock, deadline, [&] { return done; });
    }
    bool Done() {
        std::lock_guard lock(mutex);
        return done;
    }
};

struct Queue {
    std::mutex mutex;
    std::condition_variable_any wake;  // only a stop request ends a pause early
    std::vector<Threader::Job> jobs;
};

struct Worker {
    std::shared_ptr<Queue> queue = std::make_shared<Queue>();
    std::shared_ptr<Finish> finish = std::make_shared<Finish>();
    std::jthread thread;
};

struct Dedicated {
    std::shared_ptr<Finish> finish = std::make_shared<Finish>();
    std::jthread thread;
};

struct State {
    std::mutex mutex;
    std::shared_ptr<Worker> worker;
    std::vector<std::shared_ptr<Dedicated>> threads;
    std::atomic<long long> clearWaitMs{3000};
};

State& TheState() {
    static State* state = new State();  // never destroyed: threads may outlive main
    return *state;
}

void RunGuarded(const Threader::Job& job, std::stop_token stop) {
    try {
        job(stop);
    } catch (const std::exception& e) {
        Logger::LogError("Threader: a job failed: {0}", e.what());
    } catch (...) {
        Logger::LogError("Threader: a job failed with an unknown exception");
    }
}

// Nothing signals the arrival of a job, so one queued just after the worker found its queue empty
// can wait the full 200 ms.
void Pause(Queue& queue, std::stop_token stop, int millis) {
    std::unique_lock lock(queue.mutex);
    queue.wake.wait_for(lock, stop, std::chrono::milliseconds(millis), [] { return false; });
}

void WorkerLoop(std::stop_token stop, std::shared_ptr<Queue> queue,
                std::shared_ptr<Finish> finish) {
    t_stop = &stop;
    while (!stop.stop_requested()) {
        std::vector<Threader::Job> batch;
        {
            std::lock_guard lock(queue->mutex);
            // The batch is a copy, so the lock is free while jobs run and they can queue more; the
            // originals stay in the queue to keep duplicates out.
            batch = queue->jobs;
        }
        if (batch.empty()) {
            Pause(*queue, stop, Threader::theadSleepStep);
            continue;
        }
        for (const auto& job : batch) {
            if (stop.stop_requested())
                break;
            RunGuarded(job, stop);
        }
        {
            // Nothing but this loop and Clear removes jobs, so the batch is the front.
            std::lock_guard lock(queue->mutex);
            // Clear may have emptied the queue while the batch ran: with a batch of 3 and 0 jobs
            // left, nothing is erased.
            auto count = std::min(batch.size(), queue->jobs.size());
            queue->jobs.erase(queue->jobs.begin(),
                              queue->jobs.begin() + static_cast<std::ptrdiff_t>(count));
        }
        Pause(*queue, stop, Threader::theadSleepFunc);
    }
    t_stop = nullptr;
    finish->Set();
}

bool CallerIsStopping() {
    return t_stop != nullptr && t_stop->stop_requested();
}

// Joins a thread that ended in time; leaves one that did not to end on its own.
void JoinOrLeave(std::jthread& thread, Finish& finish, Clock::time_point deadline,
                 const char* what) {
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();  // Clear called from this very thread: it ends when it returns
        return;
    }
    if (finish.WaitUntil(deadline)) {
        thread.join();
        return;
    }
    Logger::LogError("Threader.Clear: {0} did not stop within {1} ms and is left to end on its own",
                     what, Threader::ClearWait().count());
    // A jthread that is still joinable joins in its destructor, so without the detach, dropping
    // this one would wait without a bound.
    thread.detach();
}

}  // namespace

Threader::Job Threader::Job::Keyed(const void* target, const void* tag, Work work) {
    Job job;
    job.identity_ = CallIdentity::Keyed(target, tag);
    job.work_ = std::move(work);
    return job;
}

Threader::Job Threader::Job::Make(Work work) {
    Job job;
    job.identity_ = CallIdentity::Unique();
    job.work_ = std::move(work);
    return job;
}

Threader::Job Threader::Job::Make(std::function<void()> work) {
    // Wrapping an empty function would give a job that tests as non-empty, so an empty job is
    // returned for RunFunc to ignore.
    if (!work)
        return Job();
    return Make(Work([work = std::move(work)](std::stop_token) { work(); }));
}

void Threader::RunFunc(Job job) {
    RunFunc(std::move(job), false);
}

void Threader::RunFunc(Job job, bool aloneThread) {
    if (!job)
        return;
    if (CallerIsStopping()) {
        Logger::Log("Threader: a job queued by a stopping job is dropped");
        return;
    }
    auto& s = TheState();
    if (aloneThread) {
        auto dedicated = std::make_shared<Dedicated>();
        dedicated->thread =
            std::jthread([job = std::move(job), finish = dedicated->finish](std::stop_token stop) {
                t_stop = &stop;
                RunGuarded(job, stop);
                t_stop = nullptr;
                finish->Set();
            });
        std::lock_guard lock(s.mutex);
        // Ended threads need no stopping; join them now so the list does not grow.
        std::erase_if(s.threads, [](const std::shared_ptr<Dedicated>& t) {
            if (!t->finish->Done())
                return false;
            // Done means the job has returned, so this join does not wait for job work while the
            // state's lock is held.
            t->thread.join();
            return true;
        });
        s.threads.push_back(std::move(dedicated));
        return;
    }
    std::lock_guard lock(s.mutex);
    bool fresh = !s.worker;
    if (fresh)
        s.worker = std::make_shared<Worker>();
    {
        std::lock_guard queueLock(s.worker->queue->mutex);
        auto& jobs = s.worker->queue->jobs;
        // Jobs of the running batch are still in this list, so a shared job that queues itself
        // again while running is dropped.
        bool queued = std::any_of(jobs.begin(), jobs.end(),
                                  [&](const Job& waiting) { return waiting.SameAs(job); });
        if (!queued)
            jobs.push_back(std::move(job));
    }
    // Started only after the first job is in the queue, so the loop's first look finds it instead
    // of sleeping 200 ms.
    if (fresh)
        s.worker->thread = std::jthread(WorkerLoop, s.worker->queue, s.worker->finish);
}

void Threader::Clear() {
    std::shared_ptr<Worker> worker;
    std::vector<std::shared_ptr<Dedicated>> threads;
    {
        auto& s = TheState();
        std::lock_guard lock(s.mutex);
        // With the worker moved out, a shared job queued from now on gets a new worker and is not
        // lost to the clearing below.
        worker = std::move(s.worker);
        threads.swap(s.threads);
    }
    // One deadline serves all the threads: if the worker takes 2000 of 3000 ms, the dedicated ones
    // share the remaining 1000.
    auto deadline = Clock::now() + ClearWait();
    if (worker) {
        {
            std::lock_guard lock(worker->queue->mutex);
            worker->queue->jobs.clear();
        }
        worker->thread.request_stop();
    }
    // The stop requests all go out before the first wait, so the threads wind down side by side.
    for (auto it = threads.rbegin(); it != threads.rend(); ++it)
        (*it)->thread.request_stop();
    if (worker)
        JoinOrLeave(worker->thread, *worker->finish, deadline, "the shared worker");
    for (auto it = threads.rbegin(); it != threads.rend(); ++it)
        JoinOrLeave((*it)->thread, *(*it)->finish, deadline, "a dedicated thread");
}

void Threader::SetClearWait(std::chrono::milliseconds wait) {
    TheState().clearWaitMs.store(wait.count());
}

std::chrono::milliseconds Threader::ClearWait() {
    return std::chrono::milliseconds(TheState().clearWaitMs.load());
}

bool Threader::HasWorker() {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    return static_cast<bool>(s.worker);
}

std::size_t Threader::QueuedCount() {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    if (!s.worker)
        return 0;
    std::lock_guard queueLock(s.worker->queue->mutex);
    return s.worker->queue->jobs.size();
}

std::size_t Threader::DedicatedThreadCount() {
    auto& s = TheState();
    std::lock_guard lock(s.mutex);
    // Ended threads stay listed until the next dedicated start or Clear, so they are filtered out
    // here.
    return static_cast<std::size_t>(
        std::count_if(s.threads.begin(), s.threads.end(),
                      [](const std::shared_ptr<Dedicated>& t) { return !t->finish->Done(); }));
}

}  // namespace Core
