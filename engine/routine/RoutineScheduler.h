#pragma once
// Owns every running routine of a world and resumes the ones whose waits are over. States are
// pooled so that waiting and resuming allocate nothing once the pool has grown.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace Engine {

class FrameClock;

struct RoutineState {
    enum class Wait { None, Time, Frame, Child, Handle };

    Routine::Handle handle;
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    RoutineState* parent = nullptr;  // the routine waiting for this one to end
    Wait wait = Wait::None;
    double resumeTime = 0.0;
    uint64_t suspendFrame = 0;
    RoutineHandle awaited;  // for Wait::Handle
    uint32_t generation = 1;
    uint32_t slot = 0;
    bool inUse = false;
    bool finished = false;
    bool stopped = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock) : _clock(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step now. `parent` is the routine that awaits this one, if any.
    RoutineHandle Start(Routine::Handle handle, Component* owner, RoutineState* parent = nullptr);
    // Resumes, in start order, every routine whose wait is over in the current frame.
    void ResumeReady();
    void StopAll(const Component* owner);
    void StopEverything();

    bool IsRunning(uint32_t slot, uint32_t generation) const;
    std::size_t RunningCount() const { return _running.size(); }
    // True while a routine step is on the stack.
    bool IsResuming() const { return _depth > 0; }
    const FrameClock& Clock() const { return _clock; }

private:
    friend struct Routine::TimeAwaiter;
    friend struct Routine::FrameAwaiter;
    friend struct Routine::ChildAwaiter;
    friend struct Routine::HandleAwaiter;

    RoutineState* Acquire();
    void Resume(RoutineState* state);
    void Finish(RoutineState* state);
    bool IsReady(const RoutineState& state) const;
    void Sweep();

    const FrameClock& _clock;
    std::vector<std::unique_ptr<RoutineState>> _pool;
    std::vector<uint32_t> _free;
    std::vector<RoutineState*> _running;   // start order
    std::vector<RoutineState*> _snapshot;  // reused by ResumeReady
    int _depth = 0;                        // > 0 while a routine step is on the stack
    bool _needsSweep = false;
};

}  // namespace Engine
