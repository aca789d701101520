#include "game/GameComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/actions/ActionComponents.h"
#include "game/character/AttachmentComponents.h"
#include "game/character/CharacterComponents.h"
#include "game/effects/EffectsComponents.h"
#include "game/interaction/InteractionComponents.h"
#include "game/menu/MenuComponents.h"
#include "game/scares/FootstepComponents.h"
#include "game/story/StoryComponents.h"

namespace Game {

void RegisterComponents(Engine::ComponentRegistry& registry) {
    Character::RegisterCharacterComponents(registry);
    Story::RegisterStoryComponents(registry);
    RegisterInteractionComponents(registry);
    RegisterActionComponents(registry);
    RegisterMenuComponents(registry);
    Character::RegisterAttachmentComponents(registry);
    RegisterFootstepComponents(registry);
    Effects::RegisterEffectsComponents(registry);
}

}  // namespace Game
