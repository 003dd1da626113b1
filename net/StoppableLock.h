#pragma once
// A lock whose waiters can give up: Acquire(stop) returns false, without the lock, once the
// token has asked to stop. A thread that is being joined by the lock's holder waits with its own
// token, so the holder's stop request frees it instead of deadlocking the join. Not recursive.

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace Solvane::Net {

class StoppableLock {
public:
    void Acquire();
    bool Acquire(std::stop_token stop);
    void Release();

    // Holds the lock for a scope; owns() is false when the wait was stopped.
    class Hold {
    public:
        explicit Hold(StoppableLock& lock) : lock_(&lock) { lock.Acquire(); }
        Hold(StoppableLock& lock, std::stop_token stop)
            : lock_(lock.Acquire(stop) ? &lock : nullptr) {}
        ~Hold() {
            if (lock_ != nullptr) {
                lock_->Release();
            }
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool owns() const { return lock_ != nullptr; }

    private:
        StoppableLock* lock_;
    };

private:
    std::mutex mutex_;
    std::condition_variable_any released_;
    bool held_ = false;
};

}  // namespace Solvane::Net
