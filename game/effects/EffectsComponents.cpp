/*
 * Fills the level loader's registry with the effect component types, pairing each with the name
 * that level data uses for it. A new effect needs both its include and an entry here before a
 * level can carry it.
 */
#include "game/effects/EffectsComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/effects/CopyLightmapCoords.h"
#include "game/effects/EditorCodeGen.h"
#include "game/effects/Fan.h"
#include "game/effects/FogEffect.h"
#include "game/effects/FpsMeter.h"
#include "game/effects/GenerateIcons.h"
#include "game/effects/LookAtBehaviour.h"
#include "game/effects/LookAtLaser.h"
#include "game/effects/MoveFromTo.h"
#include "game/effects/Rotator.h"
#include "game/effects/SkyboxAnimator.h"
#include "game/effects/SkyboxFollow.h"

namespace Game::Effects {

void RegisterEffectsComponents(Engine::ComponentRegistry& registry) {
    // The string is independent of the class name: the class can be renamed freely, but changing
    // the string cuts off levels that already use it.
    registry.Register<SkyboxAnimator>("SkyboxAnimator");
    registry.Register<SkyboxFollow>("SkyboxFollow");
    registry.Register<FogEffect>("FogEffect");
    registry.Register<LookAtLaser>("LookAtLaser");
    registry.Register<LookAtBehaviour>("LookAtBehaviour");
    registry.Register<MoveFromTo>("MoveFromTo");
    registry.Register<Rotator>("Rotator");
    registry.Register<Fan>("Fan");
    registry.Register<CopyLightmapCoords>("CopyLightmapCoords");
    registry.Register<FpsMeter>("FpsMeter");
    registry.Register<GenerateIcons>("GenerateIcons");
    registry.Register<EditorCodeGen>("EditorCodeGen");
}

}  // namespace Game::Effects
