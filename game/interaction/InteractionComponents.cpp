/*
 * Binds the name of each interaction component to its class in a single call, so the loader can
 * learn them all from the registry it passes in.
 */
#include "game/interaction/InteractionComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/interaction/ActiveObjectSelector.h"
#include "game/interaction/AutoObject.h"
#include "game/interaction/CollectableObject.h"
#include "game/interaction/InfoObject.h"
#include "game/interaction/InteractiveObject.h"
#include "game/interaction/LogAction.h"
#include "game/interaction/TriggerActiveObject.h"
#include "game/interaction/TriggerSignal.h"
#include "game/interaction/VisibleSignal.h"

namespace Game {

// The strings are separate from the class names: renaming a class does not change its string, and
// changing a string affects levels that use the old one. ActiveObject itself is not registered,
// because its OnActivate is pure virtual and it cannot be created.
void RegisterInteractionComponents(Engine::ComponentRegistry& registry) {
    registry.Register<InfoObject>("InfoObject");
    registry.Register<CollectableObject>("CollectableObject");
    registry.Register<InteractiveObject>("InteractiveObject");
    registry.Register<LogAction>("LogAction");
    registry.Register<ActiveObjectSelector>("ActiveObjectSelector");
    registry.Register<AutoObject>("AutoObject");
    registry.Register<TriggerActiveObject>("TriggerActiveObject");
    registry.Register<TriggerSignal>("TriggerSignal");
    registry.Register<VisibleSignal>("VisibleSignal");
}

}  // namespace Game
