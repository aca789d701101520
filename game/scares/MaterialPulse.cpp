/*
 * Plays a material's float property through three timed stages in one coroutine, each awaited to
 * its end before the next begins.
 */
#include "game/scares/MaterialPulse.h"

#include <utility>

#include "core/Utils.h"

namespace Game {

Engine::Routine MaterialPulse(std::shared_ptr<Engine::Material> material, int propertyId,
                              float riseTime, float holdTime, float fallTime) {
    Engine::Routine rise = Core::Utils::DoForTime(
        [material, propertyId](float p) { material->SetFloat(propertyId, p); }, riseTime);
    co_await std::move(rise);
    co_await Engine::Seconds(holdTime);
    // Progress runs upward here too, so 1 - p turns 0.25 into 0.75.
    Engine::Routine fall = Core::Utils::DoForTime(
        [material, propertyId](float p) { material->SetFloat(propertyId, 1.0f - p); }, fallTime);
    co_await std::move(fall);
}

}  // namespace Game
