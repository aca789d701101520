/*
 * Keeps the head posed relative to its target and steps its pictures by a countdown. OnStart loads
 * the first duration, and Refresh, run in each late update, sets the pose before it touches the
 * countdown, so the head keeps following even when a list is empty.
 */
#include "game/death/BigHead.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"
#include "game/death/DieController.h"

namespace Game::EndGame {

void BigHead::OnStart() {
    if (_times.empty()) {
        Engine::Log::Error(Path() + ": field _times is empty; the pictures stay as they are", this);
        _reported = true;
    } else {
        _time = _times.front();
    }
    // Takes effect only if a controller has already registered itself in its OnCreate; otherwise
    // Hide simply returns.
    DieController::Hide();
}

void BigHead::OnLateUpdate() { Refresh(); }

void BigHead::Refresh() {
    Engine::Transform& head = _transform->GetTransform();
    const glm::vec3 target = _target->GetTransform().Position();
    head.SetPosition(target + _offset);
    const glm::quat facing = Engine::Math::LookRotation(target - head.Position(), Engine::Math::Up);
    head.SetRotation(Engine::Math::Euler(Angle) * facing);

    _time -= GetWorld().Clock().DeltaTime();
    if (_time > 0.0f) return;
    if (_times.empty() || _frames.empty()) {
        if (!_reported)
            Engine::Log::Error(Path() + ": field " + (_times.empty() ? "_times" : "_frames") +
                                   " is empty; the pictures stay as they are",
                               this);
        _reported = true;
        return;
    }
    ++_frame;
    // With two frames and three times, the fourth change shows picture 0 for _times[1].
    _time = _times[static_cast<std::size_t>(_frame) % _times.size()];
    _spriteRenderer->SetSprite(_frames[static_cast<std::size_t>(_frame) % _frames.size()].path);
}

}  // namespace Game::EndGame
