#include "game/effects/Rotator.h"

#include "engine/math/Math.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace Game::Effects {

void Rotator::OnCreate() {
    if (!_transform) _transform = GetSceneObject().GetRef();
}

void Rotator::OnUpdate() {
    Engine::SceneObject* turning = _transform.Get();
    if (!turning) return;
    Engine::Transform& t = turning->GetTransform();
    // On the left: the turn is about the world axes, not the object's own.
    t.SetRotation(Engine::Math::Euler(Rotation * GetWorld().Clock().DeltaTime()) * t.Rotation());
}

}  // namespace Game::Effects
