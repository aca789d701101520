#pragma once
// The girl who steps out of a picture. Her object is inactive until the picture trap activates
// it; the first time she comes into view she kills the player, all within that one call: the
// camera controller is switched off, her sound and scream are scheduled, the heartbeat races, she
// is pulled onto the line from the camera through her, `_distance` (times the horizontal part of
// that line's unit direction) in front of the camera at her own height, the camera swings level
// towards her, and the death starts with the reason GirlFromPicture. Told of that death, she goes
// for good; a death for another reason leaves her in place and subscribed.
//
// Nothing here switches the camera controller on again: a level that wants it back after the
// wake-up lists it among the death controller's controls.

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/death/IOnDieReceiver.h"
#include "game/interaction/VisibleSignal.h"

namespace Game::Scares {

class GirlFromPicture : public Engine::Component, public EndGame::IOnDieReceiver {
public:
    static inline const int Scream = Engine::Animator::StringToHash("Scream");

    static void Describe(Engine::FieldList<GirlFromPicture>& f) {
        f.Field("_rotateCameraTime", &GirlFromPicture::_rotateCameraTime)
            .Field("_distance", &GirlFromPicture::_distance)
            .Field("_audioDelay", &GirlFromPicture::_audioDelay)
            .Field("_animationDelay", &GirlFromPicture::_animationDelay)
            .Field("_delayToDie", &GirlFromPicture::_delayToDie)
            .Field("_audioSource", &GirlFromPicture::_audioSource)
            .Field("_cameraTransform", &GirlFromPicture::_cameraTransform)
            .Field("_girlTransform", &GirlFromPicture::_girlTransform)
            .Field("_camera", &GirlFromPicture::_camera)
            .Field("visibleSignal", &GirlFromPicture::visibleSignal)
            .Field("_girlAnimator", &GirlFromPicture::_girlAnimator);
    }

    // Takes the signal's callback and subscribes to the death controller.
    void OnStart() override;
    void OnDie(EndGame::DieReason reason) override;

    bool Activated() const { return _activated; }

private:
    void OnVisible();

    float _rotateCameraTime = 0.0f;
    float _distance = 0.0f;
    float _audioDelay = 0.0f;
    float _animationDelay = 0.0f;
    float _delayToDie = 0.0f;
    Engine::Ref<Engine::AudioSource> _audioSource;
    bool _activated = false;
    Engine::Ref<Engine::SceneObject> _cameraTransform;
    Engine::Ref<Engine::SceneObject> _girlTransform;
    Engine::Ref<Engine::Component> _camera;  // the camera controller, switched off when she is seen
    Engine::Ref<VisibleSignal> visibleSignal;
    Engine::Ref<Engine::Animator> _girlAnimator;
};

}  // namespace Game::Scares
