#pragma once
// A flat laser beam that lies along its source's forward axis and rolls about it so that its
// face keeps turning toward the target (the main camera unless authored). Left out, `_transform`
// is this object, `_source` its parent and `_target` the main camera's object.

#include <glm/gtc/quaternion.hpp>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Game::Effects {

class LookAtLaser : public Engine::Component {
public:
    static void Describe(Engine::FieldList<LookAtLaser>& f) {
        f.Field("_transform", &LookAtLaser::_transform)
            .Field("_source", &LookAtLaser::_source)
            .Field("_target", &LookAtLaser::_target);
    }

    LookAtLaser();

    // Turns the beam's model (along its x axis) onto the source's forward axis.
    const glm::quat OffsetRotation;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // Degrees (-180..180) about the source's forward axis from its right axis to the target.
    float RollAngle() const;

private:
    Engine::Ref<Engine::SceneObject> _transform;
    Engine::Ref<Engine::SceneObject> _source;
    Engine::Ref<Engine::SceneObject> _target;
};

}  // namespace Game::Effects
