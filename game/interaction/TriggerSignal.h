#pragma once
// A relay: every entry of any collider into this object's trigger volume calls OnTrigger. One
// subscriber at a time sets it (a trap, the endless stairs), replacing what was there. The
// entering collider is not passed on and leaving does nothing. The callback is not guarded: its
// failure is the trigger dispatch's to log. An emptied callback is skipped rather than called.

#include <functional>

#include "engine/scene/Component.h"

namespace Game {

class TriggerSignal : public Engine::Component {
public:
    std::function<void()> OnTrigger = DoNothing;

    void OnTriggerEnter(Engine::Collider& other) override;

private:
    static void DoNothing() {}
};

}  // namespace Game
