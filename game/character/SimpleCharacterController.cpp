/*
 * Moves a capsule character once per update: stick input is mapped onto the camera's ground plane,
 * then ground state, jump, gravity, facing and collision move follow in that order. Vertical speed
 * and the grounded deadline persist between frames and decide together whether the character walks
 * or falls. Contacts written by one frame's move are read by the next frame's ceiling check. A
 * platform's motion is sampled before the move and added after it.
 */
#include "game/character/SimpleCharacterController.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/ShaderProperty.h"
#include "engine/scene/World.h"
#include "game/character/MovingPlatform.h"

namespace Game::Character {

using Engine::Math::ProjectOnPlane;

SimpleCharacterController::SimpleCharacterController() { moveContacts.reserve(10); }

// Depth-first search that tests an object before its children. An inactive object is skipped
// together with its whole subtree. The result is a plain pointer into the tree, or null when
// nothing matches.
static Engine::SceneObject* FindTagged(
    const std::vector<std::shared_ptr<Engine::SceneObject>>& objects, const std::string& tag) {
    for (auto& o : objects) {
        if (!o->ActiveInHierarchy()) continue;
        if (o->CompareTag(tag)) return o.get();
        if (auto* found = FindTagged(o->Children(), tag)) return found;
    }
    return nullptr;
}

void SimpleCharacterController::OnStart() {
    // Without a camera the walk input maps to zero, but jumping, gravity and platforms still work.
    if (Engine::SceneObject* camera = FindTagged(GetWorld().Roots(), "MainCamera"))
        cameraTransform = camera->GetRef();
    else
        Engine::Log::Error(
            Path() + ": there is no main camera (an active object tagged MainCamera)", this);
    if (mover) mover->SetClimbSteepSlopes(true);
}

void SimpleCharacterController::OnUpdate() {
    glm::vec2 axis = _joystick ? _joystick->Axis() : glm::vec2(0.0f);
    UpdateMovement(CameraRelativeVectorFromInput(axis.x, axis.y), GetWorld().Clock().DeltaTime());
}

glm::vec3 SimpleCharacterController::CameraRelativeVectorFromInput(float x, float y) const {
    Engine::SceneObject* camera = cameraTransform.Get();
    if (!camera) return glm::vec3(0.0f);
    glm::vec3 up = GetTransform().Up();
    glm::vec3 forward = ProjectOnPlane(camera->GetTransform().Forward(), up);
    float length = glm::length(forward);
    // A camera looking straight along up leaves no usable forward; zero here makes right zero too,
    // so the character stands still instead of dividing by almost nothing.
    forward = length < 0.00001f ? glm::vec3(0.0f) : forward / length;
    glm::vec3 right = Engine::Math::Cross(up, forward);
    return forward * y + right * x;
}

bool SimpleCharacterController::IsSafelyGrounded(bool groundDetected, bool isOnFloor) {
    double now = GetWorld().Clock().Time();
    // Each firm ground contact extends the deadline by 0.02 s: contact at 10.00 still counts at
    // 10.016 but not at 10.033. The speed test keeps a rising character from being grounded again
    // while the detector still reaches the floor.
    if (groundDetected && isOnFloor && verticalSpeed < 0.1f)
        nextUngroundedTime = now + timeBeforeUngrounded;
    return now < nextUngroundedTime;
}

void SimpleCharacterController::SetGroundedIndicatorColor(bool isGrounded) {
    static const int ColorId = Engine::ShaderProperty::Id("_Color");
    _indicatorColor =
        isGrounded ? glm::vec4(0.0f, 1.0f, 0.0f, 1.0f) : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    if (Engine::MeshRenderer* indicator = groundedIndicator.Get())
        indicator->GetMaterial()->SetColor(ColorId, _indicatorColor);
}

bool SimpleCharacterController::IsOnMovingPlatform(Engine::Collider* groundCollider,
                                                   MovingPlatform*& outPlatform) {
    outPlatform = groundCollider ? groundCollider->GetComponent<MovingPlatform>() : nullptr;
    return outPlatform != nullptr;
}

SimpleCharacterController::PlatformDisplacement
SimpleCharacterController::GetPlatformDisplacementAtPoint(MovingPlatform& platform,
                                                          const glm::vec3& point) const {
    glm::vec3 deltaPosition;
    glm::quat deltaRotation;
    platform.GetDisplacement(deltaPosition, deltaRotation);
    // The sweep depends on the offset from the platform's centre: with no shift, a 90 degree turn
    // about Y takes offset (1, 0, 0) to (0, 0, -1), a translation of (-1, 0, -1).
    glm::vec3 local = point - platform.GetTransform().Position();
    // The ground point's own motion: the platform's shift plus the sweep of its turn.
    glm::vec3 translation = deltaPosition + (deltaRotation * local) - local;

    glm::quat q = glm::normalize(deltaRotation);
    // Rounding can push w slightly past 1, where acos would return NaN.
    float w = std::clamp(q.w, -1.0f, 1.0f);
    float radians = 2.0f * std::acos(w);
    float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // s is the sine of half the angle. Near zero there is practically no turn, so an arbitrary
    // axis replaces the division.
    glm::vec3 axis = s < 1e-6f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(q.x, q.y, q.z) / s;
    float angle = radians * 57.29578f;
    // A turn about an axis pointing against the character's up counts as negative.
    angle *= glm::dot(axis, GetTransform().Up()) >= 0.0f ? 1.0f : -1.0f;
    return {translation, angle};
}

void SimpleCharacterController::BounceDownIfTouchedCeiling() {
    glm::vec3 up = GetTransform().Up();
    for (const Engine::MoveContact& contact : moveContacts) {
        // Matches surfaces facing down within about 45 degrees. A rise of 4 becomes a fall of 1,
        // and returning at the first match stops a second contact from flipping the sign back.
        if (glm::dot(contact.normal, up) < -0.7f) {
            verticalSpeed *= -0.25f;
            return;
        }
    }
}

void SimpleCharacterController::RotateTowards(const glm::vec3& direction) {
    Engine::Transform& t = GetTransform();
    glm::vec3 up = t.Up();
    glm::vec3 flat = ProjectOnPlane(direction, up);
    // With no sideways motion the present facing is kept; a purely vertical velocity gives no
    // direction to look in.
    if (glm::dot(flat, flat) < 0.000001f) return;
    glm::quat target = Engine::Math::LookRotation(flat, up);
    t.SetRotation(Engine::Math::RotateTowards(t.Rotation(), target,
                                              rotationSpeed * GetWorld().Clock().DeltaTime()));
}

void SimpleCharacterController::ApplyPlatformDisplacement(const PlatformDisplacement& d) {
    Engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() + d.deltaPosition);
    // Multiplying on the right applies the turn in the character's own frame, hence about its own
    // up even when tilted.
    t.SetRotation(t.Rotation() * Engine::Math::AngleAxis(d.deltaUpRotation, Engine::Math::Up));
}

void SimpleCharacterController::UpdateMovement(glm::vec3 moveDirection, float deltaTime) {
    Engine::CapsuleMover* capsule = mover.Get();
    Engine::GroundDetector* detector = groundDetector.Get();
    if (!capsule || !detector) return;

    Engine::GroundHit ground{};
    bool found = detector->DetectGround(ground);
    bool grounded = IsSafelyGrounded(found, ground.isOnFloor);
    SetGroundedIndicatorColor(grounded);

    if (grounded && Engine::Input::GetButtonDown("Jump")) {
        verticalSpeed = jumpSpeed;
        // Cancels the grace period; otherwise the next frame could still count as grounded and
        // zero the jump speed. Clearing the flag sends this same frame through the airborne
        // branch.
        nextUngroundedTime = -1.0;
        grounded = false;
    }

    glm::vec3 velocity = moveDirection * moveSpeed;
    std::optional<PlatformDisplacement> platformDisplacement;
    glm::vec3 up = GetTransform().Up();
    if (grounded) {
        capsule->SetWalkMode(true);
        verticalSpeed = 0.0f;
        MovingPlatform* platform = nullptr;
        // During the grace period grounded can be true with no hit, so the collider is used only
        // when ground was found.
        if (found && IsOnMovingPlatform(ground.collider, platform))
            platformDisplacement = GetPlatformDisplacementAtPoint(*platform, ground.point);
    } else {
        capsule->SetWalkMode(false);
        BounceDownIfTouchedCeiling();
        // The cap limits falling only. With a 0.02 s step a jump speed of 8 becomes 7.5, while
        // -11.8 stops at -12.
        verticalSpeed = std::max(verticalSpeed + gravity * deltaTime, minVerticalSpeed);
        velocity += up * verticalSpeed;
    }

    RotateTowards(velocity);
    capsule->Move(velocity * deltaTime, moveContacts);

    // Written straight to the transform after the mover has resolved the walk, so the carry is not
    // part of the velocity or the facing.
    if (platformDisplacement) ApplyPlatformDisplacement(*platformDisplacement);
}

}  // namespace Game::Character
