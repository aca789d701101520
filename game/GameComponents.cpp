#include "game/GameComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/character/CharacterComponents.h"
#include "game/death/HeartBeatComponents.h"
#include "game/interaction/InteractionComponents.h"
#include "game/story/StoryComponents.h"
#include "game/story/StorySubtitlesComponents.h"

namespace Game {

void RegisterComponents(Engine::ComponentRegistry& registry) {
    Character::RegisterCharacterComponents(registry);
    Game::Story::RegisterStoryComponents(registry);
    Game::Story::RegisterStorySubtitlesComponents(registry);
    Game::RegisterInteractionComponents(registry);
    Game::EndGame::RegisterHeartBeatComponents(registry);
}

}  // namespace Game
