#include "game/scares/FaceTrap.h"

#include <utility>

#include "core/Utils.h"
#include "engine/log/Log.h"
#include "game/death/HeartBeat.h"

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
    std::shared_ptr<Engine::Material> material = _wallMaterial;
    Engine::Routine show = Core::Utils::DoForTime(
        [material](float p) { material->SetFloat(Transition, p); }, TimeToShow);
    co_await std::move(show);
    co_await Engine::Seconds(Duration);
    Engine::Routine hide = Core::Utils::DoForTime(
        [material](float p) { material->SetFloat(Transition, 1.0f - p); }, TimeToHide);
    co_await std::move(hide);
}

}  // namespace Game
