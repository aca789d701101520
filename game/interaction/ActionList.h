#pragma once
// Runs a list of scripted actions in order for the activations that need no player's use (the
// automatic and the trigger activations). Each action is guarded: a failure, a missing entry
// included, is logged at error level with its text and the next action still runs.

#include <vector>

#include "engine/scene/Ref.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

// `owner` names the component in the log when an entry is missing.
void RunActionList(const std::vector<Engine::Ref<ActionBehaviour>>& actions, const Engine::Component& owner);

}  // namespace Game
