#include "game/GameComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/actions/ActionComponents.h"
#include "game/character/CharacterComponents.h"
#include "game/death/DeathComponents.h"
#include "game/effects/EffectsComponents.h"
#include "game/hexagons/HexagonComponents.h"
#include "game/interaction/InteractionComponents.h"
#include "game/menu/MenuComponents.h"
#include "game/rats/RatComponents.h"
#include "game/scares/ScaresComponents.h"
#include "game/story/StoryComponents.h"
#include "game/story/StoryConfig.h"

namespace Game {

void RegisterComponents(Engine::ComponentRegistry& registry) {
    Character::RegisterCharacterComponents(registry);
    Story::RegisterStoryComponents(registry);
    RegisterInteractionComponents(registry);
    RegisterActionComponents(registry);
    RegisterMenuComponents(registry);
    EndGame::RegisterDeathComponents(registry);
    Rats::RegisterRatComponents(registry);
    Hexagons::RegisterHexagonComponents(registry);
    RegisterScaresComponents(registry);
    Effects::RegisterEffectsComponents(registry);
}

void RegisterAssetKinds(Engine::AssetCache& assets) { StoryConfig::RegisterKind(assets); }

}  // namespace Game
