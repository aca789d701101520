/*
 * Places the follower in the late update, so movement the target made during this frame's ordinary
 * updates is already included; rotation is left alone.
 */
#include "game/effects/SkyboxFollow.h"

#include "engine/scene/SceneObject.h"

namespace Game::Effects {

void SkyboxFollow::OnCreate() {
    if (!_transform) _transform = GetSceneObject().GetRef();
}

void SkyboxFollow::OnLateUpdate() {
    Engine::SceneObject* target = _target.Get();
    Engine::SceneObject* follower = _transform.Get();
    if (!target || !follower) return;
    follower->GetTransform().SetPosition(target->GetTransform().Position() + _offset);
}

}  // namespace Game::Effects
