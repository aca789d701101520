/*
 * Sends the authored message to the log at information level, passing itself as the context.
 */
#include "game/interaction/LogAction.h"

#include "engine/log/Log.h"

namespace Game {

void LogAction::Run() { Engine::Log::Information(_message, this); }

}  // namespace Game
