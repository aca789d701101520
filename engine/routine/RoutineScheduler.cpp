#include "engine/routine/RoutineScheduler.h"

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/time/FrameClock.h"

namespace Engine {

// Waits compare accumulated float deltas against a target; allow for the rounding of the sum so
// that ten frames of 0.1 s end a wait of 1 s.
static constexpr double TimeTolerance = 1e-6;

bool RoutineHandle::IsRunning() const {
    return _scheduler && _scheduler->IsRunning(_slot, _generation);
}

bool Routine::TimeAwaiter::await_suspend(Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineState::Wait::Time;
    // Negative and NaN waits count as 0: a NaN target would never be reached.
    s->resumeTime = s->scheduler->_clock.Time() + (seconds > 0.0 ? seconds : 0.0);
    s->suspendFrame = s->scheduler->_clock.FrameCount();
    return true;
}

bool Routine::FrameAwaiter::await_suspend(Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineState::Wait::Frame;
    s->suspendFrame = s->scheduler->_clock.FrameCount();
    return true;
}

bool Routine::ChildAwaiter::await_suspend(Handle h) {
    RoutineState* s = h.promise().state;
    if (s->stopped) return true;  // parked for good; the sweep frees it
    RoutineScheduler* scheduler = s->scheduler;
    Handle started = std::exchange(child, {});
    // The wait is set only once the child's first step is over: a child that ends inside it
    // must not resume us from Finish, since returning false below resumes us already.
    RoutineHandle handle = scheduler->Start(started, s->owner, s);
    if (s->stopped) return true;            // the child's step stopped us; parked for the sweep
    if (!handle.IsRunning()) return false;  // ended inside its first step: carry on at once
    s->wait = RoutineState::Wait::Child;
    return true;
}

bool Routine::HandleAwaiter::await_suspend(Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineState::Wait::Handle;
    s->awaited = target;
    s->suspendFrame = s->scheduler->_clock.FrameCount();
    return true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& state : _pool)
        if (state->inUse && state->handle) state->handle.destroy();
}

RoutineState* RoutineScheduler::Acquire() {
    RoutineState* state;
    if (!_free.empty()) {
        state = _pool[_free.back()].get();
        _free.pop_back();
    } else {
        _pool.push_back(std::make_unique<RoutineState>());
        state = _pool.back().get();
        state->slot = static_cast<uint32_t>(_pool.size() - 1);
    }
    uint32_t generation = state->generation;
    uint32_t slot = state->slot;
    *state = RoutineState{};
    state->generation = generation;
    state->slot = slot;
    state->scheduler = this;
    state->inUse = true;
    return state;
}

RoutineHandle RoutineScheduler::Start(Routine::Handle handle, Component* owner,
                                      RoutineState* parent) {
    if (!handle) return {};
    RoutineState* state = Acquire();
    state->handle = handle;
    state->owner = owner;
    state->parent = parent;
    handle.promise().state = state;
    if (owner) ++owner->_routineCount;
    _running.push_back(state);
    RoutineHandle result(this, state->slot, state->generation);
    Resume(state);
    return result;
}

bool RoutineScheduler::IsRunning(uint32_t slot, uint32_t generation) const {
    if (slot >= _pool.size()) return false;
    const RoutineState& s = *_pool[slot];
    return s.inUse && s.generation == generation && !s.finished && !s.stopped;
}

bool RoutineScheduler::IsReady(const RoutineState& s) const {
    if (s.finished || s.stopped) return false;
    switch (s.wait) {
        case RoutineState::Wait::Time:
            return _clock.FrameCount() > s.suspendFrame &&
                   _clock.Time() + TimeTolerance >= s.resumeTime;
        case RoutineState::Wait::Frame:
            return _clock.FrameCount() > s.suspendFrame;
        case RoutineState::Wait::Handle:
            return _clock.FrameCount() > s.suspendFrame && !s.awaited.IsRunning();
        case RoutineState::Wait::Child:
        case RoutineState::Wait::None:
            return false;
    }
    return false;
}

void RoutineScheduler::Resume(RoutineState* state) {
    state->wait = RoutineState::Wait::None;
    ++_depth;
    state->handle.resume();
    --_depth;
    if (state->handle.done()) Finish(state);
    if (_depth == 0 && _needsSweep) Sweep();
}

void RoutineScheduler::Finish(RoutineState* state) {
    if (std::exception_ptr error = state->handle.promise().error) {
        state->handle.promise().error = nullptr;
        Log::Exception(error, state->owner);
    }
    state->finished = true;
    _needsSweep = true;
    RoutineState* parent = state->parent;
    if (parent && !parent->stopped && !parent->finished &&
        parent->wait == RoutineState::Wait::Child)
        Resume(parent);
}

void RoutineScheduler::ResumeReady() {
    _snapshot.assign(_running.begin(), _running.end());
    // One sweep after the pass, not one per routine that ends in it.
    ++_depth;
    for (RoutineState* state : _snapshot)
        if (IsReady(*state)) Resume(state);
    --_depth;
    if (_needsSweep) Sweep();
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (owner && owner->_routineCount == 0) return;
    for (RoutineState* state : _running) {
        if (state->owner == owner && !state->finished) {
            state->stopped = true;
            _needsSweep = true;
        }
    }
    if (_depth == 0 && _needsSweep) Sweep();
}

void RoutineScheduler::StopEverything() {
    for (RoutineState* state : _running) state->stopped = true;
    _needsSweep = true;
    if (_depth == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    // Destroying a frame runs its locals' destructors, which may start or stop routines: walk by
    // index so that appends are safe, and hold the depth so that nothing sweeps underneath us.
    ++_depth;
    while (_needsSweep) {
        _needsSweep = false;
        // Compact in place: keeps start order and allocates nothing.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _running.size(); ++i) {
            RoutineState* state = _running[i];
            if (!state->finished && !state->stopped) {
                _running[kept++] = state;
                continue;
            }
            if (state->owner) --state->owner->_routineCount;
            // Nothing may resume the frame once it is destroyed.
            Routine::Handle handle = std::exchange(state->handle, {});
            if (handle) handle.destroy();
            state->inUse = false;
            ++state->generation;
            _free.push_back(state->slot);
        }
        _running.resize(kept);
    }
    --_depth;
}

}  // namespace Engine
