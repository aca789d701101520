#pragma once
// The one owner of the full-screen death overlay (a black layer, a blood layer and the death
// caption, each a fade group under the overlay) and of everything that happens when the player
// dies or a level fades in or out. Other code reaches it through static operations only.
//
// A death: blood fades in, the death sound plays, the camera plays "Die" (not for the rats), the
// controls are switched off, after the authored pause the heartbeat stops and the black and then
// the caption fade in; every death receiver is told the reason; then the player wakes up at the
// level's start poses: blood and caption fade out, the camera plays "WakeUp", the black fades
// away and the controls come back _wakeUpDuration after the "WakeUp" trigger. After the rats there
// is no wake-up: the screen stays black, blood and caption fade out, the controls stay off and
// the rat swarm moves the game on.
//
// The controller keeps its scene object across level loads so that its level fade lives on over
// the next level; the overlay layers belong under that object. A level that brings a controller
// of its own brings its own overlay too, and retires the earlier one (see OnCreate).
//
// Every level that holds a controller opens with the wake-up: it is authored with the black at
// full, blood and caption invisible and the overlay enabled.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/FadeGroup.h"
#include "game/character/OrbitingCamera.h"
#include "game/death/DieReason.h"
#include "game/death/IOnDieReceiver.h"

namespace Game::EndGame {

class DieController : public Engine::Component {
public:
    static inline const int DieHash = Engine::Animator::StringToHash("Die");
    static inline const int WakeUp = Engine::Animator::StringToHash("WakeUp");

    // Starts the death routine on the registered controller and returns; with delay <= 0 its
    // first step (overlay on, first blood value) has run when this returns. A second call while
    // a death runs starts a second one beside it. Logs an error when no controller is registered.
    static void Die(float delay, DieReason dieReason);
    // Loads the level behind a black fade: black in over _blackFadeIn, the level is replaced at
    // the end of that frame, then black out, again over _blackFadeIn. Controls, heartbeat and
    // analytics are left alone. With no controller registered the level is loaded without a fade.
    static void LoadScene(const std::string& sceneName);
    // Receivers are told in order of subscription; one subscribed twice is told twice. A receiver
    // that is a component is held weakly: once it is gone it is skipped and dropped. Any other
    // receiver must unsubscribe before it goes. Ignored while no controller is registered.
    static void Subscribe(IOnDieReceiver& onDieCallback);
    // Removes the first occurrence; an absent receiver is ignored.
    static void Unsubscribe(IOnDieReceiver& onDieCallback);
    // Deactivates the registered controller's scene object, which ends its routines and hides the
    // overlay, for a level without death. Does nothing when none is registered or it is gone.
    static void Hide();

    // The registered controller; null when none is (tests, levels without a death).
    static DieController* Instance() { return _instance.Get(); }

    static void Describe(Engine::FieldList<DieController>& f);

    // Records the start poses, registers, keeps the object across loads and starts the wake-up.
    void OnCreate() override;

    // True until the end of the first wake-up.
    bool JustStarted() const { return _justStart; }
    std::size_t SubscriberCount() const { return _subscribers.size(); }

private:
    struct Receiver {
        IOnDieReceiver* receiver = nullptr;
        // Set for a receiver that is a component: expires with it.
        std::weak_ptr<Engine::Component> owner;
        bool owned = false;
    };

    Engine::Routine PlayDieAnimation(float delay, DieReason reason);
    Engine::Routine WakeUpAnimation();
    Engine::Routine LoadLevelBehindBlack(std::string sceneName);
    void DieCallback(DieReason reason);
    void SetControlsEnabled(bool enabled);
    // Not started: a fade of the group's alpha to 1 (in) or 0 over `duration`.
    static Engine::Routine Fade(const Engine::Ref<Engine::FadeGroup>& group, float duration,
                                bool in);

    // Weak: a controller freed with its object reads as missing instead of dangling.
    static inline Engine::Ref<DieController> _instance;

    Engine::Ref<Engine::Component> _dieCanvas;  // its enabled flag shows or hides the overlay
    Engine::Ref<Engine::AudioSource> _dieAudioSource;
    std::vector<Engine::Ref<Engine::Component>> _controls;
    Engine::Ref<Engine::Animator> _cameraAnimator;
    Engine::Ref<Engine::FadeGroup> _blackCanvasGroup;
    Engine::Ref<Engine::FadeGroup> _bloodCanvasGroup;
    Engine::Ref<Engine::FadeGroup> _youDiedTextCanvasGroup;
    // The pause between the camera's death animation and the black (0 waits one frame).
    float _blackDelay = 0.0f;
    float _blackFadeIn = 0.0f;
    float _blackFadeOut = 0.0f;
    float _bloodFadeIn = 0.0f;
    float _bloodFadeOut = 0.0f;
    float _youDiedTextFadeIn = 0.0f;
    float _youDiedTextFadeOut = 0.0f;
    // From the "WakeUp" trigger until the controls come back.
    float _wakeUpDuration = 0.0f;
    Engine::Ref<Engine::SceneObject> _characterTransform;
    glm::vec3 _characterStartPosition{0.0f};
    glm::quat _characterStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Engine::Ref<Engine::SceneObject> _cameraTransform;
    Engine::Ref<Character::OrbitingCamera> _orbitingCamera;
    float _startCameraYRot = 0.0f;
    float _startCameraXRot = 0.0f;
    glm::vec3 _cameraStartPosition{0.0f};
    glm::quat _cameraStartRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _justStart = true;
    std::vector<Receiver> _subscribers;
    std::vector<Receiver> _iterate;  // the pass's own copy, reused
};

}  // namespace Game::EndGame
