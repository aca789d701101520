#include "game/effects/LookAtLaser.h"

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"

namespace Game::Effects {

LookAtLaser::LookAtLaser() : OffsetRotation(Engine::Math::Euler(0.0f, -90.0f, 0.0f)) {}

void LookAtLaser::OnCreate() {
    if (!_transform) _transform = GetSceneObject().GetRef();
    if (!_source)
        if (Engine::SceneObject* parent = GetSceneObject().Parent()) _source = parent->GetRef();
}

void LookAtLaser::OnStart() {
    if (!_target)
        if (Engine::Camera* camera = Engine::Camera::Main())
            _target = camera->GetSceneObject().GetRef();
}

float LookAtLaser::RollAngle() const {
    const Engine::Transform& source = _source->GetTransform();
    // In the plane across the beam: a target far along the beam would otherwise pull every
    // angle toward 90 and the face would turn away from it.
    const glm::vec3 toTarget = Engine::Math::ProjectOnPlane(
        _target->GetTransform().Position() - source.Position(), source.Forward());
    return Engine::Math::SignedAngle(source.Right(), toTarget, source.Forward());
}

void LookAtLaser::OnUpdate() {
    if (!_transform || !_source || !_target) return;
    _transform->GetTransform().SetLocalRotation(OffsetRotation *
                                                Engine::Math::Euler(RollAngle(), 0.0f, 0.0f));
}

}  // namespace Game::Effects
