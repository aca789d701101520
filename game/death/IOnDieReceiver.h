#pragma once

#include "game/death/DieReason.h"

namespace Game::EndGame {

// Told once per death, after the death caption has faded in, when subscribed to the death
// controller. A receiver may unsubscribe (or subscribe others) from inside OnDie; the change
// takes effect at the next death.
class IOnDieReceiver {
public:
    virtual ~IOnDieReceiver() = default;
    virtual void OnDie(DieReason reason) = 0;
};

}  // namespace Game::EndGame
