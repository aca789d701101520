#pragma once
// Spins an object about the world axes at `Rotation` degrees per second (Euler order z, x, y).
// Left out, `_transform` is this object.

#include <glm/glm.hpp>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Game::Effects {

class Rotator : public Engine::Component {
public:
    static void Describe(Engine::FieldList<Rotator>& f) {
        f.Field("_transform", &Rotator::_transform).Field("Rotation", &Rotator::Rotation);
    }

    glm::vec3 Rotation{0.0f};

    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Ref<Engine::SceneObject> _transform;
};

}  // namespace Game::Effects
