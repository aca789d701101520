#pragma once
// A sliding door: every run toggles it between its closed position and that position plus
// `_openOffset`, over `_openDuration` seconds, with its collider off while it slides. The closed
// position is the door's local position before its first frame. Left out of a level,
// `_transform` is the action's own object and `_collider` the collider on it.

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/physics/Collider.h"
#include "game/interaction/ActionBehaviour.h"

namespace Game {

class OpenSlidingDoorAction : public ActionBehaviour {
public:
    void Run() override;
    void OnCreate() override { Prepare(); }

    template <class List>
    static void Describe(List& f) {
        f.Field("_openOffset", &OpenSlidingDoorAction::_openOffset)
            .Field("_openDuration", &OpenSlidingDoorAction::_openDuration)
            .Field("_transform", &OpenSlidingDoorAction::_transform)
            .Field("_collider", &OpenSlidingDoorAction::_collider);
    }

private:
    // As OpenDoorAction::Prepare.
    void Prepare();
    Engine::Routine UseDoor(bool open);

    glm::vec3 _openOffset{0.0f};
    float _openDuration = 0.0f;
    Engine::Ref<Engine::SceneObject> _transform;
    Engine::Ref<Engine::Collider> _collider;
    bool _opened = false;
    glm::vec3 _closedPosition{0.0f};
    bool _prepared = false;
    uint32_t _slide = 0;  // only the latest slide switches the collider back on
};

}  // namespace Game
