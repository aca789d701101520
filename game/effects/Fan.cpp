#include "game/effects/Fan.h"

#include <cmath>

#include "engine/random/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace Game::Effects {

void Fan::OnEnable() {
    startAngle = GetTransform().LocalEulerAngles();
    startTime = GetWorld().Clock().Time();
    speed = Engine::Random::Value() * 10.0f + 50.0f;
}

void Fan::OnUpdate() {
    // Wrapped in double: the raw angle grows without bound and a float would blur it in hours.
    const float turned =
        static_cast<float>(std::fmod((GetWorld().Clock().Time() - startTime) * speed, 360.0));
    GetTransform().SetLocalEulerAngles({startAngle.x, startAngle.y - turned, startAngle.z});
}

}  // namespace Game::Effects
