/*
 * Moves and turns the platform from one cached pair of deltas. UpdateDisplacement fills the pair
 * and raises a flag, GetDisplacement hands it to a rider, and OnUpdate applies it and lowers the
 * flag so that the next request computes afresh. A rider has to ask before the platform's own
 * step, because a later request would already measure the following motion from the new position.
 */
#include "game/character/MovingPlatform.h"

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"

namespace Game::Character {

void MovingPlatform::OnStart() {
    Engine::SceneObject& self = GetSceneObject();
    if (self.Children().size() < 2) {
        Engine::Log::Error(
            Path() + ": needs two child objects as its start and end markers; it stays where it is",
            this);
        return;
    }
    // Both refs are taken before either marker is reparented; moving the first one out would shift
    // the child list under the second index.
    start = self.Children()[0]->GetRef();
    end = self.Children()[1]->GetRef();
    // The markers stay put while the platform moves.
    start->SetParent(self.Parent(), true);
    end->SetParent(self.Parent(), true);
}

glm::vec3 MovingPlatform::CurrentDestination() const {
    const Engine::Ref<Engine::SceneObject>& marker = isMovingForward ? end : start;
    if (Engine::SceneObject* m = marker.Get()) return m->GetTransform().Position();
    return GetTransform().Position();
}

glm::vec3 MovingPlatform::UpDirection() const {
    const Engine::Transform* parent = GetTransform().Parent();
    return parent ? parent->Up() : GetTransform().Up();
}

void MovingPlatform::UpdateDisplacement(float deltaTime) {
    // MoveTowards stops at the marker, so the last step is shortened instead of overshooting.
    deltaPosition = Engine::Math::MoveTowards(GetTransform().Position(), CurrentDestination(),
                                              speed * deltaTime) -
                    GetTransform().Position();
    deltaRotation = Engine::Math::AngleAxis(angularSpeed * deltaTime, UpDirection());
    isDisplacementUpdated = true;
}

void MovingPlatform::GetDisplacement(glm::vec3& outDeltaPosition, glm::quat& outDeltaRotation) {
    if (!isDisplacementUpdated) UpdateDisplacement(GetWorld().Clock().DeltaTime());
    outDeltaPosition = deltaPosition;
    outDeltaRotation = deltaRotation;
}

void MovingPlatform::OnUpdate() {
    if (!isDisplacementUpdated) UpdateDisplacement(GetWorld().Clock().DeltaTime());
    Engine::Transform& t = GetTransform();
    t.SetPosition(t.Position() + deltaPosition);
    t.SetRotation(deltaRotation * t.Rotation());
    glm::vec3 toDestination = CurrentDestination() - t.Position();
    // The distance is squared, so arrival means within 0.01 units.
    if (glm::dot(toDestination, toDestination) < 0.0001f) isMovingForward = !isMovingForward;
    isDisplacementUpdated = false;
}

}  // namespace Game::Character
