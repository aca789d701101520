#pragma once
// Keeps the sky dome around a moving target: after every update, `_transform` goes to the
// target's world position plus `_offset`. Left out, `_transform` is this object's.

#include <glm/glm.hpp>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Game::Effects {

class SkyboxFollow : public Engine::Component {
public:
    static void Describe(Engine::FieldList<SkyboxFollow>& f) {
        f.Field("_target", &SkyboxFollow::_target)
            .Field("_transform", &SkyboxFollow::_transform)
            .Field("_offset", &SkyboxFollow::_offset);
    }

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    Engine::Ref<Engine::SceneObject> _target;
    Engine::Ref<Engine::SceneObject> _transform;
    glm::vec3 _offset{0.0f};
};

}  // namespace Game::Effects
