#include "game/GameComponents.h"

#include "engine/level/ComponentRegistry.h"

namespace Game {

void RegisterComponents(Engine::ComponentRegistry& /*registry*/) {
}

}  // namespace Game
