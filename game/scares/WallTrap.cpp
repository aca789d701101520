#include "game/scares/WallTrap.h"

#include <utility>

#include "game/death/HeartBeat.h"
#include "game/scares/MaterialPulse.h"

namespace Game {

void WallTrap::OnStart() {
    // The renderer's private copy: surfaces sharing the material keep their look.
    _material = Surface->GetMaterial();
    // A handle, not `this`: the signal may outlive the trap.
    TriggerEnterSignal->OnTrigger = [self = GetRefAs<WallTrap>()] {
        if (WallTrap* trap = self.Get()) trap->OnEnter();
    };
}

void WallTrap::OnEnter() { StartRoutine(Pulse()); }

Engine::Routine WallTrap::Pulse() {
    ScreamSource->Play();
    co_await Engine::Seconds(TimeBeforeShow);
    EndGame::HeartBeat::IncreaseHeartBeat();
    Engine::Routine pulse = MaterialPulse(_material, _property, TimeToShow, Duration, TimeToHide);
    co_await std::move(pulse);
}

}  // namespace Game
