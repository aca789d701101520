#pragma once
// A ceiling fan: spins about its local vertical at a speed drawn each time it is enabled
// (50 to 60 degrees per second), keeping its other two angles. The angle is computed from the
// time since enabling, so it does not drift however the frames fall.

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace Game::Effects {

class Fan : public Engine::Component {
public:
    void OnEnable() override;
    void OnUpdate() override;

    glm::vec3 startAngle{0.0f};
    double startTime = 0.0;
    float speed = 0.0f;
};

}  // namespace Game::Effects
