#include "game/scares/GirlFromPicture.h"

#include "core/Utils.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"
#include "game/death/DieController.h"
#include "game/death/HeartBeat.h"
#include "game/story/StoryTeller.h"

namespace Game::Scares {

void GirlFromPicture::OnStart() {
    EndGame::DieController::Subscribe(*this);
    // The signal may outlive her (it sits on whatever renders her): it holds her weakly. Set
    // last: when she is already in view it calls her at once, and she must be subscribed by then.
    visibleSignal->SetOnVisible([self = GetRefAs<GirlFromPicture>()] {
        if (GirlFromPicture* girl = self.Get()) girl->OnVisible();
    });
}

void GirlFromPicture::OnVisible() {
    if (_activated) return;
    _camera->SetEnabled(false);
    _activated = true;

    Core::Utils::DoAfterDelay(
        *this, [source = _audioSource] { source->Play(); }, _audioDelay);
    EndGame::HeartBeat::IncreaseHeartBeat();
    Core::Utils::DoAfterDelay(
        *this, [animator = _girlAnimator] { animator->SetTrigger(Scream); }, _animationDelay);

    // On the line from the camera through her, at her own height. The direction keeps its
    // vertical part, so from below or above she lands closer than _distance horizontally.
    Engine::Transform& camera = _cameraTransform->GetTransform();
    Engine::Transform& girl = _girlTransform->GetTransform();
    const glm::vec3 c = camera.Position();
    const glm::vec3 g = girl.Position();
    const glm::vec3 u = glm::length(g - c) > 0.0f ? glm::normalize(g - c) : glm::vec3(0.0f);
    girl.SetPosition({c.x + u.x * _distance, g.y, c.z + u.z * _distance});

    // The camera ends level, looking straight at her.
    const glm::quat from = camera.Rotation();
    const glm::quat to = Engine::Math::LookRotation({g.x - c.x, 0.0f, g.z - c.z}, Engine::Math::Up);
    Core::Utils::DoCoroutineJob(
        *this,
        [cameraObject = _cameraTransform, from, to](float progress) {
            cameraObject->GetTransform().SetRotation(Engine::Math::Nlerp(from, to, progress));
        },
        _rotateCameraTime);

    EndGame::DieController::Die(_delayToDie, EndGame::DieReason::GirlFromPicture);
}

void GirlFromPicture::OnDie(EndGame::DieReason reason) {
    if (reason != EndGame::DieReason::GirlFromPicture) return;
    // The narrator remarks on the death a second later; the teller's routine outlives her.
    if (Story::StoryTeller::HasInstance())
        Story::StoryTeller::Instance().Play(StoryConfig::ReplyId::RoomDeath, 1.0f);
    EndGame::DieController::Unsubscribe(*this);
    GetWorld().Destroy(GetSceneObject());
}

}  // namespace Game::Scares
