#pragma once
// Turns an object about the vertical only so that its forward axis points at the target's
// x and z at its own height. Left out, `_transform` is this object. Straight above or below the
// target it keeps the rotation it has.

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Game::Effects {

class LookAtBehaviour : public Engine::Component {
public:
    static void Describe(Engine::FieldList<LookAtBehaviour>& f) {
        f.Field("_transform", &LookAtBehaviour::_transform)
            .Field("_target", &LookAtBehaviour::_target);
    }

    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Ref<Engine::SceneObject> _transform;
    Engine::Ref<Engine::SceneObject> _target;
};

}  // namespace Game::Effects
