#include "game/GameComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/character/CharacterComponents.h"
#include "game/hexagons/HexagonComponents.h"
#include "game/interaction/InteractionComponents.h"
#include "game/rats/RatComponents.h"
#include "game/story/StoryComponents.h"

namespace Game {

void RegisterComponents(Engine::ComponentRegistry& registry) {
    Character::RegisterCharacterComponents(registry);
    Game::Story::RegisterStoryComponents(registry);
    Game::RegisterInteractionComponents(registry);
    Game::Rats::RegisterRatComponents(registry);
    Game::Hexagons::RegisterHexagonComponents(registry);
}

}  // namespace Game
