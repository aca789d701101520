/*
 * Keeps a current selection from the camera's view and turns a button click or a tap into a use of
 * it. Each update casts the look ray first and refreshes selection, button and crosshair, so the
 * tap that follows is compared with this frame's selection. Click and tap both end in
 * OnSelectedActivate, which looks the selected object up again through its handle.
 */
#include "game/interaction/ActiveObjectSelector.h"

#include <utility>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Crosshair.h"

namespace Game {

void ActiveObjectSelector::OnStart() {
    _activeLayer = ActiveLayerMask;
    FindCamera();
    if (UIButton* button = _selectButton.Get()) {
        // The callback holds a handle instead of `this`, so a click that arrives after the
        // selector is gone does nothing.
        Engine::Ref<ActiveObjectSelector> self = GetRefAs<ActiveObjectSelector>();
        button->SetOnClick([self] {
            if (ActiveObjectSelector* selector = self.Get()) selector->OnSelectedActivate();
        });
    }
    ShowButton(false);
}

// Called at start and again in each update, so a camera that appears late is still picked up. The
// camera and its scene object are stored together; OnUpdate relies on both after a true result.
bool ActiveObjectSelector::FindCamera() {
    if (_camera) return true;
    Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        if (!std::exchange(_reportedNoCamera, true))
            Engine::Log::Error(
                Path() + ": no main camera (a camera tagged MainCamera) to look from", this);
        return false;
    }
    _camera = camera->GetRefAs<Engine::Camera>();
    _cameraTransform = camera->GetSceneObject().GetRef();
    return true;
}

// Separates three cases: no hit, a hit without an active object (null with hitSomething true), and
// an active object. The component is looked up on the collider's own scene object, not on its
// parents. The physics world must exist, which OnUpdate checks before calling.
ActiveObject* ActiveObjectSelector::ActiveObjectHit(const Engine::Ray& ray, float distance,
                                                    bool& hitSomething) const {
    const Engine::PhysicsWorld* physics = Engine::PhysicsWorld::Of(GetWorld());
    Engine::RaycastHit hit;
    hitSomething = physics->Raycast(ray.origin, ray.direction, distance,
                                    static_cast<uint32_t>(_activeLayer), hit);
    if (!hitSomething) return nullptr;
    Engine::Collider* collider = hit.collider.Get();
    return collider ? collider->GetSceneObject().GetComponent<ActiveObject>() : nullptr;
}

void ActiveObjectSelector::OnUpdate() {
    if (!Engine::PhysicsWorld::Of(GetWorld())) {
        if (!std::exchange(_reportedNoPhysics, true))
            Engine::Log::Error(Path() + ": the world has no physics to cast the look ray in", this);
        return;
    }
    if (!FindCamera()) return;
    Engine::SceneObject& eye = *_cameraTransform;
    Engine::Ray look{eye.GetTransform().Position(), eye.GetTransform().Forward()};

    bool hitSomething = false;
    ActiveObject* inView = ActiveObjectHit(look, _maxDistance, hitSomething);
    if (hitSomething) {
        _selectedObject = inView ? inView->GetRefAs<ActiveObject>() : nullptr;
        // A hit without an active object leaves the button as it was.
        if (inView) ShowButton(true);
    } else {
        _selectedObject = nullptr;
        ShowButton(false);
    }
    Engine::Crosshair::SetSelection(_selectedObject.Get() != nullptr);

    if (Engine::Input::GetPointerButtonDown()) {
        Engine::Ray tap = _camera->ScreenPointToRay(Engine::Input::PointerPosition());
        bool tapHit = false;
        ActiveObject* tapped = ActiveObjectHit(tap, 2.0f * _maxDistance, tapHit);
        // tapHit keeps a tap into empty space from matching an empty selection, null against null.
        // A tap on a collider without an active object can still match that way, and
        // OnSelectedActivate then returns at once. With a reach of 2, the tap ray covers 4.
        if (tapHit && tapped == _selectedObject.Get()) OnSelectedActivate();
    }
}

void ActiveObjectSelector::OnDisable() { Engine::Crosshair::SetSelection(false); }

void ActiveObjectSelector::OnSelectedActivate() {
    ActiveObject* selected = _selectedObject.Get();
    if (!selected) return;
    // The sound starts before the use, so it is heard even when Activate throws; without a source
    // the use still goes ahead.
    if (Engine::AudioSource* source = _audioSource.Get()) {
        source->SetPitch(_pitchRange.GetValue());
        source->PlayOneShot(source->Clip());
    }
    selected->Activate();
}

void ActiveObjectSelector::ShowButton(bool show) {
    if (UIButton* button = _selectButton.Get()) button->GetSceneObject().SetActive(show);
}

}  // namespace Game
