#pragma once
// An item that is picked up. Unmet conditions leave it in place and make it found; otherwise it
// shows its notice and destroys its own scene object. Destruction lands at the end of the frame,
// so the actions bound to Collected still start and the store is still updated.

#include "game/interaction/ActiveObject.h"

class CollectableObject : public ActiveObject {
public:
    template <class List>
    static void Describe(List& f) {
        f.template Inherit<ActiveObject>();
    }

protected:
    Core::Model::ActivateResult OnActivate() override;
};
