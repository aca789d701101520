#pragma once
// Walks the player's character: the joystick's deflection becomes a walk relative to the main
// camera (the object tagged "MainCamera"), "Jump" starts jumps while grounded, gravity pulls
// along the character's own up (capped at falling 12 units per second), ceilings bounce the
// character down, it turns toward where it goes, and a moving platform under it carries it.
// The kit's capsule mover resolves the collisions. Trigger volumes know the player by this
// component. The step allocates nothing.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <vector>

#include "engine/input/Joystick.h"
#include "engine/level/Fields.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/GroundDetector.h"
#include "engine/physics/MoveContact.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"

namespace Game::Character {

class MovingPlatform;

class SimpleCharacterController : public Engine::Component {
public:
    struct PlatformDisplacement {
        glm::vec3 deltaPosition{0.0f};
        float deltaUpRotation = 0.0f;  // degrees about the character's own up
    };

    static constexpr float minVerticalSpeed = -12.0f;
    static constexpr float timeBeforeUngrounded = 0.02f;

    SimpleCharacterController();

    static void Describe(Engine::FieldList<SimpleCharacterController>& f) {
        f.Field("moveSpeed", &SimpleCharacterController::moveSpeed)
            .Field("jumpSpeed", &SimpleCharacterController::jumpSpeed)
            .Field("rotationSpeed", &SimpleCharacterController::rotationSpeed)
            .Field("gravity", &SimpleCharacterController::gravity)
            .Required("mover", &SimpleCharacterController::mover)
            .Required("groundDetector", &SimpleCharacterController::groundDetector)
            .Field("groundedIndicator", &SimpleCharacterController::groundedIndicator)
            .Field("_joystick", &SimpleCharacterController::_joystick);
    }

    float moveSpeed = 5.0f;
    float jumpSpeed = 8.0f;
    float rotationSpeed = 720.0f;
    float gravity = -25.0f;
    Engine::Ref<Engine::CapsuleMover> mover;
    Engine::Ref<Engine::GroundDetector> groundDetector;
    // Optional; its own material instance shows the grounded state by colour.
    Engine::Ref<Engine::MeshRenderer> groundedIndicator;

    // Run-time state.
    float verticalSpeed = 0.0f;
    // Frame-clock time until which the character counts as grounded. Double: a float clock
    // would blur the 0.02 s grace after a few hours.
    double nextUngroundedTime = -1.0;

    // The grounded indicator's colour as last set: green grounded, blue airborne.
    glm::vec4 GroundedIndicatorColor() const { return _indicatorColor; }
    const std::vector<Engine::MoveContact>& MoveContacts() const { return moveContacts; }
    void SetJoystick(Engine::Ref<Engine::Joystick> joystick) { _joystick = std::move(joystick); }

    void OnStart() override;
    void OnUpdate() override;

private:
    void UpdateMovement(glm::vec3 moveDirection, float deltaTime);
    glm::vec3 CameraRelativeVectorFromInput(float x, float y) const;
    bool IsSafelyGrounded(bool groundDetected, bool isOnFloor);
    void SetGroundedIndicatorColor(bool isGrounded);
    static bool IsOnMovingPlatform(Engine::Collider* groundCollider, MovingPlatform*& outPlatform);
    PlatformDisplacement GetPlatformDisplacementAtPoint(MovingPlatform& platform,
                                                        const glm::vec3& point) const;
    void BounceDownIfTouchedCeiling();
    void RotateTowards(const glm::vec3& direction);
    void ApplyPlatformDisplacement(const PlatformDisplacement& platformDisplacement);

    Engine::Ref<Engine::Joystick> _joystick;
    Engine::Ref<Engine::SceneObject> cameraTransform;
    std::vector<Engine::MoveContact> moveContacts;
    glm::vec4 _indicatorColor{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Game::Character
