#include "game/scares/ShakeTrap.h"

#include <utility>

#include "engine/log/Log.h"
#include "game/death/HeartBeat.h"
#include "game/scares/MaterialPulse.h"

namespace Game {

void ShakeTrap::OnCreate() {
    if (!TriggerEnterSignal)
        Engine::Log::Error(Path() + ": field TriggerEnterSignal is not set", this);
    if (!Renderer) Engine::Log::Error(Path() + ": field Renderer is not set", this);
    if (!ScreamSource) Engine::Log::Error(Path() + ": field ScreamSource is not set", this);
}

void ShakeTrap::OnStart() {
    // The renderer's private copy: surfaces sharing the material keep their look.
    _shakeMaterial = Renderer->GetMaterial();
    // A handle, not `this`: the signal may outlive the trap.
    TriggerEnterSignal->OnTrigger = [self = GetRefAs<ShakeTrap>()] {
        if (ShakeTrap* trap = self.Get()) trap->OnEnter();
    };
}

void ShakeTrap::OnEnter() { StartRoutine(ShowFace()); }

Engine::Routine ShakeTrap::ShowFace() {
    ScreamSource->Play();
    co_await Engine::Seconds(TimeBeforeShow);
    EndGame::HeartBeat::IncreaseHeartBeat();
    Engine::Routine pulse =
        MaterialPulse(_shakeMaterial, PowerId, TimeToShow, Duration, TimeToHide);
    co_await std::move(pulse);
}

}  // namespace Game
