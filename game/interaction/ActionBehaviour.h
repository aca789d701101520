#pragma once
// The base of every scripted action. Run may be called at any moment of a frame, any number of
// times, by any caller, whether or not the action's component is enabled; it returns promptly
// and does lasting work in routines owned by its own component. Callers guard each call, so a
// failing action never stops the next one.

#include "engine/scene/Component.h"

namespace Game {

class ActionBehaviour : public Engine::Component {
public:
    virtual void Run() = 0;
};

}  // namespace Game
