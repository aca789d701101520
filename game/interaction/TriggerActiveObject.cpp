/*
 * Waits for a collider whose own object carries the character controller; entries by others leave
 * it armed.
 */
#include "game/interaction/TriggerActiveObject.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/character/SimpleCharacterController.h"
#include "game/interaction/ActionList.h"

namespace Game {

void TriggerActiveObject::OnTriggerEnter(Engine::Collider& other) {
    if (_triggered) return;
    if (!other.GetSceneObject().GetComponent<Character::SimpleCharacterController>()) return;
    // Set first, so an entry that arrives while the actions run is ignored.
    _triggered = true;
    RunActionList(_actions, *this);
}

}  // namespace Game
