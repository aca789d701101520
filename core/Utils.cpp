#include "core/Utils.h"

#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace Core {

Engine::Routine Utils::DoForTime(ProgressJob job, float duration) {
    // Elapsed time is added after the call, so each value is the time passed before this step.
    float elapsed = 0.0f;
    while (elapsed < duration) {
        job(elapsed / duration);
        elapsed += Engine::World::Current().Clock().DeltaTime();
        co_await Engine::NextFrame();
    }
    job(1.0f);
}

void Utils::DoCoroutineJob(Engine::Component& owner, ProgressJob job, float duration) {
    owner.StartRoutine(DoForTime(std::move(job), duration));
}

void Utils::DoAfterDelay(Engine::Component& owner, Job job, float delay) {
    owner.StartRoutine(WaitAndDo(std::move(job), delay));
}

Engine::Routine Utils::WaitAndDo(Job job, float delay) {
    co_await Engine::Seconds(delay);
    job();
}

}  // namespace Core
