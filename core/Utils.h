#pragma once
// Timed jobs. DoForTime drives every fade and sweep of the game: the job is called once per frame
// with the share of the duration already passed, starting with exactly 0 in the frame it starts
// and always ending with exactly 1. Time is the frame clock's scaled delta, so a time scale of 0
// holds the job at its current value.

#include <functional>

#include "engine/routine/Routine.h"

namespace Engine {
class Component;
}

namespace Core {

class Utils {
public:
    using ProgressJob = std::function<void(float progress)>;
    using Job = std::function<void()>;

    // Not started: await it inside a routine, or start it on a component.
    static Engine::Routine DoForTime(ProgressJob job, float duration);
    // Starts DoForTime(job, duration) as a routine owned by `owner`.
    static void DoCoroutineJob(Engine::Component& owner, ProgressJob job, float duration);
    // Starts WaitAndDo(job, delay) as a routine owned by `owner`.
    static void DoAfterDelay(Engine::Component& owner, Job job, float delay);
    // Not started: waits `delay` seconds of scaled time, then calls the job once.
    static Engine::Routine WaitAndDo(Job job, float delay);
};

}  // namespace Core
