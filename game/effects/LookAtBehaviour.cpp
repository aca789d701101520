/*
 * Flattens the line from the turning object to its target onto the ground plane and sets the world
 * rotation from it on each update.
 */
#include "game/effects/LookAtBehaviour.h"

#include "engine/math/Math.h"
#include "engine/scene/SceneObject.h"

namespace Game::Effects {

void LookAtBehaviour::OnCreate() {
    if (!_transform) _transform = GetSceneObject().GetRef();
}

void LookAtBehaviour::OnUpdate() {
    Engine::SceneObject* turning = _transform.Get();
    Engine::SceneObject* target = _target.Get();
    if (!turning || !target) return;
    Engine::Transform& t = turning->GetTransform();
    const glm::vec3 position = t.Position();
    const glm::vec3 aim = target->GetTransform().Position();
    const glm::vec3 direction(aim.x - position.x, 0.0f, aim.z - position.z);
    // Compares a squared length: a horizontal gap under 1e-6 units gives no usable direction to
    // look along.
    if (glm::dot(direction, direction) < 1e-12f) return;
    t.SetRotation(Engine::Math::LookRotation(direction, Engine::Math::Up));
}

}  // namespace Game::Effects
