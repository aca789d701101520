/*
 * Run only starts the routine, which then moves all the sources together, one pitch step per
 * frame.
 */
#include "game/actions/SetPitchAction.h"

#include <glm/glm.hpp>

#include "engine/scene/World.h"

namespace Game {

void SetPitchAction::Run() { StartRoutine(Do()); }

Engine::Routine SetPitchAction::Do() {
    if (_delay > 0.0f) co_await Engine::Seconds(_delay);
    float elapsed = 0.0f;
    while (elapsed < _time) {
        elapsed += GetWorld().Clock().DeltaTime();
        // The clamp absorbs the last frame's overshoot: 1.02 s elapsed of 1.0 s gives 1, the
        // maximum.
        const float pitch = _pitch.Lerp(glm::clamp(elapsed / _time, 0.0f, 1.0f));
        for (auto& source : _audios) source->SetPitch(pitch);
        co_await Engine::NextFrame();
    }
}

}  // namespace Game
