#include "game/GameComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/actions/ActionComponents.h"
#include "game/character/CharacterComponents.h"
#include "game/interaction/InteractionComponents.h"
#include "game/menu/MenuComponents.h"
#include "game/story/StoryComponents.h"

namespace Game {

void RegisterComponents(Engine::ComponentRegistry& registry) {
    Game::Story::RegisterStoryComponents(registry);
    Game::RegisterInteractionComponents(registry);
    Game::RegisterMenuComponents(registry);
    Game::RegisterActionComponents(registry);
    Character::RegisterCharacterComponents(registry);
}

}  // namespace Game
