/*
 * Ties each scripted action class to the string it is registered under, with one independent call
 * per type. In every call the string repeats the class name exactly.
 */
#include "game/actions/ActionComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/actions/AnimateMaterialsAction.h"
#include "game/actions/DisableComponentAction.h"
#include "game/actions/EnableComponentAction.h"
#include "game/actions/FadeAction.h"
#include "game/actions/LoadSceneAction.h"
#include "game/actions/MoveAction.h"
#include "game/actions/OpenDoorAction.h"
#include "game/actions/OpenSlidingDoorAction.h"
#include "game/actions/PlaySoundAction.h"
#include "game/actions/SetActiveGameObjectAction.h"
#include "game/actions/SetPitchAction.h"
#include "game/actions/SwitchGameObjetsAction.h"

namespace Game {

// The class is passed as a template argument, so a new action needs its header included above as
// well as a line here.
void RegisterActionComponents(Engine::ComponentRegistry& registry) {
    registry.Register<DisableComponentAction>("DisableComponentAction");
    registry.Register<EnableComponentAction>("EnableComponentAction");
    registry.Register<SetActiveGameObjectAction>("SetActiveGameObjectAction");
    // The spelling "Objets" is part of the registered name; changing it here alone would make it
    // differ from the class and from data using it.
    registry.Register<SwitchGameObjetsAction>("SwitchGameObjetsAction");
    registry.Register<LoadSceneAction>("LoadSceneAction");
    registry.Register<OpenDoorAction>("OpenDoorAction");
    registry.Register<OpenSlidingDoorAction>("OpenSlidingDoorAction");
    registry.Register<MoveAction>("MoveAction");
    registry.Register<AnimateMaterialsAction>("AnimateMaterialsAction");
    registry.Register<FadeAction>("FadeAction");
    registry.Register<PlaySoundAction>("PlaySoundAction");
    registry.Register<SetPitchAction>("SetPitchAction");
}

}  // namespace Game
