#pragma once
// The rise, hold and fall of one float property that the wall traps play on a renderer's own
// material: 0 to 1 over riseTime, held for holdTime, back to 0 over fallTime.

#include <memory>

#include "engine/render/Material.h"
#include "engine/routine/Routine.h"

namespace Game {

Engine::Routine MaterialPulse(std::shared_ptr<Engine::Material> material, int propertyId,
                              float riseTime, float holdTime, float fallTime);

}  // namespace Game
