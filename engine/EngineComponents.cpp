/*
 * Passes the caller's registry to each service's own registration function, so a new component
 * type in an existing service needs no change here.
 */
#include "engine/EngineComponents.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/input/InputComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/PointerComponents.h"
#include "engine/ui/UiComponents.h"

namespace Engine {

// A new service needs its own call here, with its header included above.
void RegisterEngineComponents(ComponentRegistry& registry) {
    RegisterUiComponents(registry);
    RegisterPointerComponents(registry);
    RegisterAudioComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterInputComponents(registry);
    RegisterRenderComponents(registry);
    RegisterAnimationComponents(registry);
}

}  // namespace Engine
