#pragma once
// A marker that authoring tools look for; it has no fields and does nothing in the game. It is
// registered so that levels carrying it still load.

#include "engine/scene/Component.h"

namespace Game::Effects {

class EditorCodeGen : public Engine::Component {};

}  // namespace Game::Effects
