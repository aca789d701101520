#include "game/GameComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/character/CharacterComponents.h"

namespace Game {

void RegisterComponents(Engine::ComponentRegistry& registry) {
    Character::RegisterCharacterComponents(registry);
}

}  // namespace Game
