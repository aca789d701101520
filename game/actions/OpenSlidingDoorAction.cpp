#include "game/actions/OpenSlidingDoorAction.h"

#include "core/Utils.h"

namespace Game {

void OpenSlidingDoorAction::Prepare() {
    if (_prepared) return;
    _prepared = true;
    if (!_transform) _transform = GetSceneObject().GetRef();
    if (!_collider)
        if (auto* collider = GetComponent<Engine::Collider>())
            _collider = collider->GetRefAs<Engine::Collider>();
    if (auto* door = _transform.Get()) _closedPosition = door->GetTransform().LocalPosition();
}

void OpenSlidingDoorAction::Run() {
    Prepare();
    StartRoutine(UseDoor(!_opened));
    _opened = !_opened;
}

Engine::Routine OpenSlidingDoorAction::UseDoor(bool open) {
    glm::vec3 start = _transform->GetTransform().LocalPosition();
    glm::vec3 end = open ? _closedPosition + _openOffset : _closedPosition;
    uint32_t slide = ++_slide;
    _collider->SetEnabled(false);
    // mix lands exactly on `end` at 1, so every opening reaches the same position.
    auto move = [this, start, end](float progress) {
        _transform->GetTransform().SetLocalPosition(
            glm::mix(start, end, glm::clamp(progress, 0.0f, 1.0f)));
    };
    // Made before the await: gcc 12 destroys a job argument written inside the co_await twice.
    Engine::Routine slideRoutine = Core::Utils::DoForTime(move, _openDuration);
    co_await std::move(slideRoutine);
    if (slide == _slide) _collider->SetEnabled(true);
}

}  // namespace Game
