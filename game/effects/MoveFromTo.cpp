/*
 * Sets the position afresh each frame from a wrapped timer instead of adding steps to it; creation
 * first fills in the references left out.
 */
#include "game/effects/MoveFromTo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace Game::Effects {

void MoveFromTo::OnCreate() {
    if (!_transform) _transform = GetSceneObject().GetRef();
    // Comes after _transform is resolved, since the default start is that object's position.
    if (!_from)
        if (Engine::SceneObject* moving = _transform.Get())
            _from = moving->GetTransform().Position();
    // Negated so that a NaN duration is caught too.
    if (!(_duration > 0.0f))
        Engine::Log::Error(Path() + ": _duration must be above 0 (it is " +
                               std::to_string(_duration) + "); the object stays where it is",
                           this);
}

float MoveFromTo::Share(float time, float duration) {
    // With duration 4, time 1 gives sine 1 and share 1; time 3 gives -1 and 0.
    const float s = std::sin(time * 2.0f * std::numbers::pi_v<float> / duration);
    return std::clamp((s + 1.0f) * 0.5f, 0.0f, 1.0f);
}

void MoveFromTo::OnUpdate() {
    Engine::SceneObject* moving = _transform.Get();
    if (!moving || !_from || !(_duration > 0.0f)) return;
    // Whole periods dropped: the same place, and the float keeps its precision for ever.
    _time = std::fmod(_time + GetWorld().Clock().DeltaTime(), _duration);
    moving->GetTransform().SetPosition(*_from + (_to - *_from) * Share(_time, _duration));
}

}  // namespace Game::Effects
