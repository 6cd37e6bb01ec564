#pragma once
// Resumable timed tasks as C++20 coroutines. A behaviour starts one with StartCoroutine; the
// engine resumes it each frame once what it waits for has come: WaitForSeconds (game time),
// NextFrame, WaitUntil, or a sub-task it awaits. A task's frame is destroyed when it ends, when
// it is stopped, or when its owner is destroyed or deactivated, so it never outlives what it
// points at.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : std::uint8_t { None, Seconds, Frame, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;                // game time, for Seconds
        std::int64_t frame = 0;          // frame number, for Frame
        std::function<bool()> predicate; // for Until
        promise_type* child = nullptr;   // for Child
        Handle parent;                   // who awaits this task, if it is a sub-task
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                Handle parent = h.promise().parent;
                if (!parent)
                    return std::noop_coroutine();
                parent.promise().wait = WaitKind::None;
                parent.promise().child = nullptr;
                return parent;
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Task() = default;
    explicit Task(Handle h) : handle(h) {}
    Task(Task&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }
    Handle Release() { return std::exchange(handle, {}); }

    // Awaiting a task runs it at once as a sub-task; the awaiting task goes on when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().parent = parent;
            parent.promise().wait = WaitKind::Child;
            parent.promise().child = &child.promise();
            return child;
        }
        void await_resume() {
            if (child && child.promise().error)
                std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() const& noexcept { return Awaiter{handle}; }
    Awaiter operator co_await() const&& noexcept { return Awaiter{handle}; }

private:
    void Reset() {
        if (handle)
            handle.destroy();
        handle = {};
    }
    Handle handle;
};

// Waits s seconds of game time (at least until the next frame).
struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until pred() is true; checked once per frame (and at once).
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Task::Handle h) noexcept {
        h.promise().wait = Task::WaitKind::Until;
        h.promise().predicate = std::move(pred);
    }
    void await_resume() const noexcept {}
};

using TaskId = std::uint64_t;

} // namespace platform
