#include "game/interaction/InteractionComponents.h"

#include "engine/level/ComponentRegistry.h"
#include "game/interaction/ActiveObjectSelector.h"
#include "game/interaction/CollectableObject.h"
#include "game/interaction/InfoObject.h"
#include "game/interaction/InteractiveObject.h"
#include "game/interaction/LogAction.h"

namespace Game {

void RegisterInteractionComponents(Engine::ComponentRegistry& registry) {
    registry.Register<InfoObject>("InfoObject");
    registry.Register<CollectableObject>("CollectableObject");
    registry.Register<InteractiveObject>("InteractiveObject");
    registry.Register<LogAction>("LogAction");
    registry.Register<ActiveObjectSelector>("ActiveObjectSelector");
}

}  // namespace Game
