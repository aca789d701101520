#pragma once
// How the player uses things. Each frame a ray from the main camera along its view, as far as
// the reach, looks for an active object on the interaction layer; while one is in view the use
// button shows. Pressing the button, or tapping that same object on the screen (the tap ray
// reaches twice as far), plays the use sound at a random pitch and uses the object. A tap never
// selects by itself: it only confirms the object already in view. Colliders on other layers
// neither block nor catch the rays.
//
// A level holds one selector. A missing camera, physics world, button or sound source is logged
// once; the selector then does what it still can (no button to show, no sound to play).

#include "core/RangeConfig.h"
#include "engine/audio/AudioSource.h"
#include "engine/level/Fields.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/interaction/ActiveObject.h"
#include "game/menu/UIButton.h"

namespace Game {

class ActiveObjectSelector : public Engine::Component {
public:
    // Bit 7 alone: the interaction layer.
    static constexpr int ActiveLayerMask = 1 << ActiveObject::InteractionLayer;

    // The object in view as of this frame's look ray; null when none.
    ActiveObject* SelectedObject() const { return _selectedObject.Get(); }
    float MaxDistance() const { return _maxDistance; }

    void OnStart() override;
    void OnUpdate() override;
    // A selector that stops looking leaves the crosshair unlit.
    void OnDisable() override;

    template <class List>
    static void Describe(List& f) {
        f.Field("_maxDistance", &ActiveObjectSelector::_maxDistance)
            .Required("_selectButton", &ActiveObjectSelector::_selectButton)
            .Field("_pitchRange", &ActiveObjectSelector::_pitchRange)
            .Required("_audioSource", &ActiveObjectSelector::_audioSource);
    }

private:
    // The use button's click, and the tap on the object in view.
    void OnSelectedActivate();
    bool FindCamera();
    ActiveObject* ActiveObjectHit(const Engine::Ray& ray, float distance, bool& hitSomething) const;
    void ShowButton(bool show);

    float _maxDistance = 2.0f;
    Engine::Ref<Engine::SceneObject> _cameraTransform;
    int _activeLayer = ActiveLayerMask;
    Engine::Ref<ActiveObject> _selectedObject;
    Engine::Ref<UIButton> _selectButton;
    Engine::Ref<Engine::Camera> _camera;
    Core::RangeConfig _pitchRange = Core::RangeConfig::One();
    Engine::Ref<Engine::AudioSource> _audioSource;
    bool _reportedNoCamera = false;
    bool _reportedNoPhysics = false;
};

}  // namespace Game
