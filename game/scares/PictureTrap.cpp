#include "game/scares/PictureTrap.h"

#include <utility>

#include "core/Utils.h"
#include "game/death/HeartBeat.h"

namespace Game {

void PictureTrap::OnStart() {
    // The renderer's private copy: other pictures sharing the material keep their look.
    _paralaxMaterial = Renderer->GetMaterial();
    // A handle, not `this`: the signal may outlive the trap.
    TriggerEnterSignal->OnTrigger = [self = GetRefAs<PictureTrap>()] {
        if (PictureTrap* trap = self.Get()) trap->OnEnter();
    };
}

void PictureTrap::OnEnter() {
    if (_activated) return;
    // Set before the routine starts, so an entry during the wait of TimeBeforeShow is already
    // turned away.
    _activated = true;
    StartRoutine(AnimatePicture());
}

Engine::Routine PictureTrap::AnimatePicture() {
    co_await Engine::Seconds(TimeBeforeShow);
    EndGame::HeartBeat::IncreaseHeartBeat();
    ScreamSource->Play();
    std::shared_ptr<Engine::Material> material = _paralaxMaterial;
    Engine::Routine show = Core::Utils::DoForTime(
        [material](float p) { material->SetFloat(TransitionId, p); }, TimeToShow);
    co_await std::move(show);
    // Reached only when the show has ended: with TimeBeforeShow 1 and TimeToShow 2, about three
    // seconds after the entry.
    GirlFromPicture->SetActive(true);
}

}  // namespace Game
