#include "game/death/DieController.h"

#include <exception>
#include <utility>

#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"
#include "game/character/SimpleCharacterController.h"
#include "game/death/HeartBeat.h"

namespace Game::EndGame {

void DieController::Describe(Engine::FieldList<DieController>& f) {
    f.Required("_dieCanvas", &DieController::_dieCanvas)
        .Required("_dieAudioSource", &DieController::_dieAudioSource)
        .Required("_controls", &DieController::_controls)
        .Required("_cameraAnimator", &DieController::_cameraAnimator)
        .Required("_blackCanvasGroup", &DieController::_blackCanvasGroup)
        .Required("_bloodCanvasGroup", &DieController::_bloodCanvasGroup)
        .Required("_youDiedTextCanvasGroup", &DieController::_youDiedTextCanvasGroup)
        .Field("_blackDelay", &DieController::_blackDelay)
        .Field("_blackFadeIn", &DieController::_blackFadeIn)
        .Field("_blackFadeOut", &DieController::_blackFadeOut)
        .Field("_bloodFadeIn", &DieController::_bloodFadeIn)
        .Field("_bloodFadeOut", &DieController::_bloodFadeOut)
        .Field("_youDiedTextFadeIn", &DieController::_youDiedTextFadeIn)
        .Field("_youDiedTextFadeOut", &DieController::_youDiedTextFadeOut)
        .Field("_wakeUpDuration", &DieController::_wakeUpDuration)
        .Required("_characterTransform", &DieController::_characterTransform)
        .Required("_cameraTransform", &DieController::_cameraTransform)
        .Required("_orbitingCamera", &DieController::_orbitingCamera);
}

void DieController::Die(float delay, DieReason dieReason) {
    DieController* controller = _instance.Get();
    if (!controller) {
        Engine::Log::Error(
            std::string("DieController: no death controller is registered; the death (") +
            Engine::EnumName(dieReason) + ") does not happen");
        return;
    }
    controller->StartRoutine(controller->PlayDieAnimation(delay, dieReason));
}

void DieController::LoadScene(const std::string& sceneName) {
    if (DieController* controller = _instance.Get()) {
        controller->StartRoutine(controller->LoadLevelBehindBlack(sceneName));
        return;
    }
    // Still move the game on: a missing overlay must not strand the player in the level.
    Engine::Log::Warning("DieController: no death controller is registered; \"" + sceneName +
                         "\" is loaded without a fade");
    if (Engine::World* world = Engine::World::CurrentOrNull()) world->LoadLevel(sceneName);
}

void DieController::Subscribe(IOnDieReceiver& onDieCallback) {
    DieController* controller = _instance.Get();
    if (!controller) return;
    Receiver entry;
    entry.receiver = &onDieCallback;
    if (auto* component = dynamic_cast<Engine::Component*>(&onDieCallback)) {
        entry.owner = component->weak_from_this();
        entry.owned = true;
    }
    controller->_subscribers.push_back(std::move(entry));
}

void DieController::Unsubscribe(IOnDieReceiver& onDieCallback) {
    DieController* controller = _instance.Get();
    if (!controller) return;
    auto& list = controller->_subscribers;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->receiver == &onDieCallback) {
            list.erase(it);
            return;
        }
}

void DieController::Hide() {
    DieController* controller = _instance.Get();
    if (!controller || controller->IsDestroyRequested()) return;
    Engine::SceneObject& object = controller->GetSceneObject();
    if (object.IsDestroyRequested()) return;
    object.SetActive(false);
}

void DieController::OnCreate() {
    if (Engine::SceneObject* character = _characterTransform.Get()) {
        _characterStartPosition = character->GetTransform().Position();
        _characterStartRotation = character->GetTransform().Rotation();
    }
    if (Engine::SceneObject* camera = _cameraTransform.Get()) {
        _cameraStartPosition = camera->GetTransform().Position();
        _cameraStartRotation = camera->GetTransform().Rotation();
    }
    if (Character::OrbitingCamera* orbit = _orbitingCamera.Get()) {
        _startCameraYRot = orbit->yRot;
        _startCameraXRot = orbit->xRot;
    }

    // An earlier controller survives from the level before, with its overlay. This level brings
    // its own, so the earlier one goes: left alone it would pile up one kept object per level
    // visited and, after the rats, keep its black over this level for good.
    DieController* earlier = _instance.Get();
    _instance = GetRefAs<DieController>();
    if (earlier && earlier != this && &earlier->GetSceneObject() != &GetSceneObject()) {
        Engine::SceneObject& old = earlier->GetSceneObject();
        old.SetActive(false);
        GetWorld().Destroy(old);
    }

    GetSceneObject().KeepOnLevelLoad();
    StartRoutine(WakeUpAnimation());
}

Engine::Routine DieController::Fade(const Engine::Ref<Engine::FadeGroup>& group, float duration,
                                    bool in) {
    return Core::Utils::DoForTime(
        [group, in](float progress) { group->SetAlpha(in ? progress : 1.0f - progress); },
        duration);
}

void DieController::SetControlsEnabled(bool enabled) {
    for (auto& control : _controls)
        if (Engine::Component* component = control.Get()) component->SetEnabled(enabled);
}

Engine::Routine DieController::PlayDieAnimation(float delay, DieReason reason) {
    if (delay > 0.0f) co_await Engine::Seconds(delay);

    _dieCanvas->SetEnabled(true);
    Engine::Routine bloodIn = Fade(_bloodCanvasGroup, _bloodFadeIn, true);
    co_await std::move(bloodIn);

    _dieAudioSource->Play();
    // The rats overrun the player from below: the camera does not fall.
    if (reason != DieReason::Rats) _cameraAnimator->SetTrigger(DieHash);
    SetControlsEnabled(false);
    co_await Engine::Seconds(_blackDelay);

    HeartBeat::StopHeartBeat();
    Engine::Routine blackIn = Fade(_blackCanvasGroup, _blackFadeIn, true);
    co_await std::move(blackIn);
    Engine::Routine captionIn = Fade(_youDiedTextCanvasGroup, _youDiedTextFadeIn, true);
    co_await std::move(captionIn);

    DieCallback(reason);

    if (reason == DieReason::Rats) {
        // The black stays; the rat swarm loads the next level.
        Engine::Routine bloodOut = Fade(_bloodCanvasGroup, _bloodFadeOut, false);
        co_await std::move(bloodOut);
        Engine::Routine captionOut = Fade(_youDiedTextCanvasGroup, _youDiedTextFadeOut, false);
        co_await std::move(captionOut);
        co_return;
    }
    StartRoutine(WakeUpAnimation());
}

void DieController::DieCallback(DieReason reason) {
    // The pass walks its own copy, so receivers may unsubscribe or subscribe while being told;
    // taken out of the member so that a death started from inside OnDie cannot disturb it.
    std::erase_if(_subscribers, [](const Receiver& r) { return r.owned && r.owner.expired(); });
    std::vector<Receiver> pass = std::move(_iterate);
    pass.assign(_subscribers.begin(), _subscribers.end());
    for (const Receiver& entry : pass) {
        std::shared_ptr<Engine::Component> owner;
        if (entry.owned) {
            owner = entry.owner.lock();
            if (!owner || owner->IsDestroyRequested()) continue;
        }
        const std::string who = owner ? owner->Path() : std::string("a death receiver");
        try {
            entry.receiver->OnDie(reason);
        } catch (const std::exception& error) {
            Engine::Log::Error("DieController: " + who + " failed on the death: " + error.what(),
                               owner.get());
        } catch (...) {
            Engine::Log::Error("DieController: " + who + " failed on the death", owner.get());
        }
    }
    pass.clear();
    _iterate = std::move(pass);
}

Engine::Routine DieController::WakeUpAnimation() {
    Engine::Transform& character = _characterTransform->GetTransform();
    character.SetPosition(_characterStartPosition);
    character.SetRotation(_characterStartRotation);
    // The fall that ended in death must not carry on after waking up.
    if (auto* walker = _characterTransform->GetComponent<Character::SimpleCharacterController>())
        walker->verticalSpeed = 0.0f;
    Engine::Transform& camera = _cameraTransform->GetTransform();
    camera.SetPosition(_cameraStartPosition);
    camera.SetRotation(_cameraStartRotation);
    _orbitingCamera->yRot = _startCameraYRot;
    _orbitingCamera->xRot = _startCameraXRot;

    // At the level's opening the blood and caption are left as authored: only the black fades.
    if (!_justStart) {
        Engine::Routine bloodOut = Fade(_bloodCanvasGroup, _bloodFadeOut, false);
        co_await std::move(bloodOut);
        Engine::Routine captionOut = Fade(_youDiedTextCanvasGroup, _youDiedTextFadeOut, false);
        co_await std::move(captionOut);
    }

    _cameraAnimator->SetTrigger(WakeUp);
    Engine::Routine blackOut = Fade(_blackCanvasGroup, _blackFadeOut, false);
    co_await std::move(blackOut);

    SetControlsEnabled(false);
    // Measured from the "WakeUp" trigger; a duration within the fade gives the controls back
    // one frame after the black has gone.
    co_await Engine::Seconds(_wakeUpDuration - _blackFadeOut);

    SetControlsEnabled(true);
    _justStart = false;
    _dieCanvas->SetEnabled(false);
}

Engine::Routine DieController::LoadLevelBehindBlack(std::string sceneName) {
    _dieCanvas->SetEnabled(true);
    Engine::Routine blackIn = Fade(_blackCanvasGroup, _blackFadeIn, true);
    co_await std::move(blackIn);

    // Replaced at the end of this frame; this object is kept, so the routine goes on over the
    // new level. The fade out is timed by the fade in on purpose.
    GetWorld().LoadLevel(sceneName);
    Engine::Routine blackOut = Fade(_blackCanvasGroup, _blackFadeIn, false);
    co_await std::move(blackOut);

    _dieCanvas->SetEnabled(false);
}

}  // namespace Game::EndGame
