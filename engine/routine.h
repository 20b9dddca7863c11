#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for before the scheduler resumes it.
struct WaitRequest {
    enum class Kind { None, Seconds, Frame, Until };
    Kind kind = Kind::None;
    double seconds = 0;
    std::function<bool()> condition;
};

// A timed routine: a coroutine that waits seconds, a frame or a condition between its steps.
// Start it with Scheduler::StartRoutine (or Behaviour::StartCoroutine); it runs at once up to
// its first wait and belongs to the owner that started it.
class Routine {
  public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaitable {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) { handle.promise().wait = std::move(request); }
    void await_resume() const noexcept {}
};
} // namespace detail

// co_await WaitSeconds(0.1): resumes once that much time has passed.
inline detail::WaitAwaitable WaitSeconds(double seconds) {
    return {{WaitRequest::Kind::Seconds, seconds < 0 ? 0 : seconds, {}}};
}
// co_await NextFrame(): resumes in the next frame.
inline detail::WaitAwaitable NextFrame() {
    return {{WaitRequest::Kind::Frame, 0, {}}};
}
// co_await WaitUntil(condition): checked once a frame, resumes in the first frame it holds.
inline detail::WaitAwaitable WaitUntil(std::function<bool()> condition) {
    return {{WaitRequest::Kind::Until, 0, std::move(condition)}};
}

} // namespace engine
