/*
 * Binds two component classes to their names in the registry it is given;
 * RegisterCharacterComponents registers the same pair among others.
 */
#include "game/character/AttachmentComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/character/AttachPlayer.h"
#include "game/character/LevelRotator.h"

namespace Game::Character {

void RegisterAttachmentComponents(Engine::ComponentRegistry& registry) {
    registry.Register<AttachPlayer>("AttachPlayer");
    registry.Register<LevelRotator>("LevelRotator");
}

}  // namespace Game::Character
