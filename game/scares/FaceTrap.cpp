#include "game/scares/FaceTrap.h"

#include <utility>

#include "engine/log/Log.h"
#include "game/death/HeartBeat.h"
#include "game/scares/MaterialPulse.h"

namespace Game {

void FaceTrap::OnCreate() {
    if (!TriggerEnterSignal)
        Engine::Log::Error(Path() + ": field TriggerEnterSignal is not set", this);
    if (!WallRenderer) Engine::Log::Error(Path() + ": field WallRenderer is not set", this);
    if (!ScreamSource) Engine::Log::Error(Path() + ": field ScreamSource is not set", this);
}

void FaceTrap::OnStart() {
    // The renderer's private copy: walls sharing the material keep their look.
    _wallMaterial = WallRenderer->GetMaterial();
    // A handle, not `this`: the signal may outlive the trap.
    TriggerEnterSignal->OnTrigger = [self = GetRefAs<FaceTrap>()] {
        if (FaceTrap* trap = self.Get()) trap->OnEnter();
    };
}

void FaceTrap::OnEnter() { StartRoutine(Shake()); }

Engine::Routine FaceTrap::Shake() {
    ScreamSource->Play();
    co_await Engine::Seconds(TimeBeforeShow);
    EndGame::HeartBeat::IncreaseHeartBeat();
    Engine::Routine pulse =
        MaterialPulse(_wallMaterial, Transition, TimeToShow, Duration, TimeToHide);
    co_await std::move(pulse);
}

}  // namespace Game
