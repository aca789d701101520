#pragma once
// A hinged door: every run toggles it, turning it `_openAngle` degrees about its own up axis from
// its closed pose, or back to that pose, over `_openDuration` seconds, with its collider off while
// it swings. The closed pose is the door's local rotation before its first frame; a level
// authors the door closed. Left out of a level, `_transform` is the action's own object and
// `_collider` the collider on it.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

class OpenDoorAction : public ActionBehaviour {
public:
    void Run() override;
    void OnCreate() override { Prepare(); }

    template <class List>
    static void Describe(List& f) {
        f.Field("_openAngle", &OpenDoorAction::_openAngle)
            .Field("_openDuration", &OpenDoorAction::_openDuration)
            .Field("_transform", &OpenDoorAction::_transform)
            .Field("_collider", &OpenDoorAction::_collider);
    }

private:
    // Fills the left-out references and records the closed pose, once; Run calls it too, in case
    // another component's OnCreate runs the door before the door's own.
    void Prepare();
    Engine::Routine UseDoor(bool open);

    float _openAngle = 0.0f;
    float _openDuration = 0.0f;
    Engine::Ref<Engine::SceneObject> _transform;
    Engine::Ref<Engine::Collider> _collider;
    bool _opened = false;
    glm::quat _closedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _prepared = false;
    // Swings overlap when the door is used while it moves; only the latest one switches the
    // collider back on, so the collider stays off for as long as any swing moves the door.
    uint32_t _swing = 0;
};

}  // namespace Game
