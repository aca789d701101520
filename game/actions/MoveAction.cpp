#include "game/actions/MoveAction.h"

#include "engine/scene/World.h"

namespace Game {

void MoveAction::Run() { StartRoutine(Do()); }

Engine::Routine MoveAction::Do() {
    if (_delay > 0.0f) co_await Engine::Seconds(_delay);
    for (std::size_t i = 0; i < _points.size(); ++i) {
        const MovePoint point = _points[i];
        const glm::vec3 from = _transform->GetTransform().LocalPosition();
        float elapsed = 0.0f;
        // Time is added before the move, so the first frame of a leg already moves.
        while (elapsed < point.Duration) {
            elapsed += GetWorld().Clock().DeltaTime();
            float t = glm::clamp(elapsed / point.Duration, 0.0f, 1.0f);
            _transform->GetTransform().SetLocalPosition(glm::mix(from, point.Position, t));
            co_await Engine::NextFrame();
        }
    }
}

}  // namespace Game
