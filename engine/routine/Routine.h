#pragma once
// Timed routines: C++20 coroutines owned by a component and advanced by the frame loop.
//
//   Routine Fade(Label& label) {
//       co_await Seconds(0.5);           // scaled game time
//       co_await NextFrame();
//       co_await Utils::DoForTime(job, 1); // another routine: resumes once it has ended
//   }
//   component.StartRoutine(Fade(label));  // first step runs inside this call
//
// Rules the game relies on: a wait of 0 seconds still resumes in a later frame; a routine
// awaiting another resumes as soon as that one ends; stopping a component's routines stops the
// ones they wait on; routines end silently with their owner's object (deactivated, destroyed,
// level replaced) but not when only the component is disabled; a failure inside a step ends
// that routine and is logged at exception level.
//
// Never put a temporary with a destructor (a lambda with captures, a std::function, a string)
// inside a co_await expression: the compiler we build with (GCC 12) destroys such temporaries
// twice. Make the routine first, then await it:
//
//   Engine::Routine fade = Utils::DoForTime([text](float p) { ... }, 1);
//   co_await std::move(fade);
//
// tests/tools/SourceRulesTest.cpp checks the sources for the unsafe form.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace Engine {

class Component;
class RoutineScheduler;
struct RoutineState;

struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
};
struct NextFrame {};

// Observes a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineScheduler;
    RoutineHandle(RoutineScheduler* s, uint32_t slot, uint32_t generation)
        : _scheduler(s), _slot(slot), _generation(generation) {}
    RoutineScheduler* _scheduler = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct TimeAwaiter {
        double seconds;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle h);
        void await_resume() const noexcept {}
    };
    struct FrameAwaiter {
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle h);
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle h);
        void await_resume() const noexcept {}
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
    };
    struct HandleAwaiter {
        RoutineHandle target;
        bool await_ready() const noexcept { return !target.IsRunning(); }
        bool await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        TimeAwaiter await_transform(Seconds s) { return {s.seconds}; }
        FrameAwaiter await_transform(NextFrame) { return {}; }
        ChildAwaiter await_transform(Routine&& r) { return {r.Release()}; }
        HandleAwaiter await_transform(RoutineHandle h) { return {h}; }
    };

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }
    bool IsEmpty() const { return !_handle; }

private:
    Handle _handle;
};

}  // namespace Engine
