#pragma once
// Shuttles between two markers (its first two children, left in place when it starts) at a
// constant speed while turning about its up direction. A frame's motion is computed once,
// by whichever asks first: the platform's own step or a character standing on it, so both
// apply the very same numbers.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Game::Character {

class MovingPlatform : public Engine::Component {
public:
    static void Describe(Engine::FieldList<MovingPlatform>& f) {
        f.Field("speed", &MovingPlatform::speed)
            .Field("angularSpeed", &MovingPlatform::angularSpeed);
    }

    // World units per second.
    float speed = 2.0f;
    // Degrees per second about UpDirection.
    float angularSpeed = 1.0f;

    int UpdateOrder() const override { return 1000; }
    void OnStart() override;
    void OnUpdate() override;

    // This frame's translation and world-space turn, computed now if not yet this frame.
    void GetDisplacement(glm::vec3& outDeltaPosition, glm::quat& outDeltaRotation);
    // The marker it is heading for (its own position while it has no markers).
    glm::vec3 CurrentDestination() const;
    // The parent's up when it has a parent, else its own.
    glm::vec3 UpDirection() const;
    bool IsMovingForward() const { return isMovingForward; }

private:
    void UpdateDisplacement(float deltaTime);

    Engine::Ref<Engine::SceneObject> start;
    Engine::Ref<Engine::SceneObject> end;
    glm::vec3 deltaPosition{0.0f};
    glm::quat deltaRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool isMovingForward = true;
    bool isDisplacementUpdated = false;
};

}  // namespace Game::Character
