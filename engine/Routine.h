#pragma once
// Routines: C++20 coroutines that belong to a MonoBehaviour and are resumed by the frame pump.
//
//   engine::Routine Warmup(int count) {            // parameters are copied into the routine
//       co_await engine::NextFrame{};              // resumes in the next frame's routine pass
//       co_await engine::WaitForSeconds{0.5f};     // scaled time
//       co_await operation;                        // std::shared_ptr<AsyncOperation-derived>
//       co_await Other();                          // starts Other on the same owner, waits for it
//       co_await engine::WaitForEndOfFrame{};
//   }
//   RoutineHandle h = StartRoutine(Warmup(3));     // runs synchronously up to the first wait
//
// Routines keep running while their component is disabled and end when it is destroyed or its
// object is deactivated. A member-function routine may use `this`; a lambda routine must not
// capture by reference (the lambda is gone after the call): pass values as parameters instead.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class AsyncOperation;
class MonoBehaviour;

namespace detail {
struct RoutineState;
}

class Routine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // False after it was handed to StartRoutine.
    bool valid() const { return static_cast<bool>(handle_); }
    CoroutineHandle release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine that was not started yet starts it on the same owner and waits until
    // it has ended (at once when it ends inside its first run).
    struct Awaiter {
        Routine* routine;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(CoroutineHandle waiting);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{this}; }

private:
    explicit Routine(CoroutineHandle h) : handle_(h) {}
    CoroutineHandle handle_;
};

// Names one started routine. Waiting on it resumes once that routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Started and not yet ended or stopped.
    bool IsRunning() const;
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

    struct Awaiter {
        std::uint64_t id;
        bool await_ready() const noexcept;
        void await_suspend(Routine::CoroutineHandle waiting) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{id_}; }

private:
    std::uint64_t id_ = 0;
};

// Resumes in the routine pass of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle waiting) const;
    void await_resume() const noexcept {}
};

// Resumes in the first routine pass of a later frame at which at least this much scaled time
// has passed. One object may serve many waits.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle waiting) const;
    void await_resume() const noexcept {}
};

// The same in unscaled time.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle waiting) const;
    void await_resume() const noexcept {}
};

// Resumes in the end-of-frame step: of this frame when awaited before it, else of the next.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle waiting) const;
    void await_resume() const noexcept {}
};

// Resumes in the first routine pass in which the predicate answers true.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::CoroutineHandle waiting) const;
    void await_resume() const noexcept {}
};

namespace detail {
struct OperationAwaiter {
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept;
    void await_suspend(Routine::CoroutineHandle waiting) const;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waiting on an asynchronous operation resumes in the routine pass once it is done (at once
// when it already is; a none operation does not wait).
template <class T, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, T>>>
detail::OperationAwaiter operator co_await(const std::shared_ptr<T>& operation) {
    return detail::OperationAwaiter{operation};
}

// Runs an action after this many frames (at the routine pass), or after this much scaled time.
Routine CallAfterFrames(int frames, std::function<void()> action);
Routine CallAfterSeconds(float seconds, std::function<void()> action);

}  // namespace engine
