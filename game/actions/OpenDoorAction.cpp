#include "game/actions/OpenDoorAction.h"

#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"

namespace Game {

void OpenDoorAction::Prepare() {
    if (_prepared) return;
    _prepared = true;
    if (!_transform) _transform = GetSceneObject().GetRef();
    if (!_collider)
        if (auto* collider = GetComponent<Engine::Collider>())
            _collider = collider->GetRefAs<Engine::Collider>();
    if (auto* door = _transform.Get()) _closedRotation = door->GetTransform().LocalRotation();
}

void OpenDoorAction::Run() {
    Prepare();
    StartRoutine(UseDoor(!_opened));
    _opened = !_opened;
}

Engine::Routine OpenDoorAction::UseDoor(bool open) {
    Engine::Log::Information(open ? "OPEN DOOR" : "CLOSE DOOR", this);
    glm::quat start = _transform->GetTransform().LocalRotation();
    // Open is measured from the closed pose, not from where the door stands: a door used again
    // while it is still closing must not swing past its open angle.
    glm::quat end =
        open ? _closedRotation * Engine::Math::Euler(0.0f, _openAngle, 0.0f) : _closedRotation;
    uint32_t swing = ++_swing;
    _collider->SetEnabled(false);
    auto turn = [this, start, end](float progress) {
        _transform->GetTransform().SetLocalRotation(
            progress >= 1.0f ? end : Engine::Math::Nlerp(start, end, progress));
    };
    // Made before the await: gcc 12 destroys a job argument written inside the co_await twice.
    Engine::Routine swingRoutine = Core::Utils::DoForTime(turn, _openDuration);
    co_await std::move(swingRoutine);
    if (swing == _swing) _collider->SetEnabled(true);
}

}  // namespace Game
