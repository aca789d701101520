/*
 * Passes one registry through the registration function of each subsystem. A new component type is
 * added in its subsystem's function and needs no change here, whereas a new subsystem needs its
 * own call.
 */
#include "game/GameComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/actions/ActionComponents.h"
#include "game/character/CharacterComponents.h"
#include "game/interaction/InteractionComponents.h"
#include "game/menu/BootstrapComponents.h"
#include "game/menu/MenuComponents.h"
#include "game/story/StoryComponents.h"

namespace Game {

void RegisterComponents(Engine::ComponentRegistry& registry) {
    Character::RegisterCharacterComponents(registry);
    Story::RegisterStoryComponents(registry);
    RegisterInteractionComponents(registry);
    RegisterActionComponents(registry);
    RegisterMenuComponents(registry);
    RegisterBootstrapComponents(registry);
}

}  // namespace Game
