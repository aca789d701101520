#pragma once
// A level's physics settings: whether the world steps itself each frame and its gravity. They
// take effect when the component is created, before the level's first frame.

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Engine {

class PhysicsSettings : public Component {
public:
    static void Describe(FieldList<PhysicsSettings>& f) {
        f.Field("_autoSimulation", &PhysicsSettings::_autoSimulation)
            .Field("_gravity", &PhysicsSettings::_gravity);
    }
    void OnCreate() override;

private:
    bool _autoSimulation = true;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
};

}  // namespace Engine
