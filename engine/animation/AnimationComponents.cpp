/*
 * Registers Animator with the level loader under the type name "Animator".
 */
#include "engine/animation/AnimationComponents.h"

#include "engine/animation/Animator.h"
#include "engine/level/ComponentRegistry.h"

namespace Engine {

void RegisterAnimationComponents(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator");
}

}  // namespace Engine
