#include "game/death/LoadLevelTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/character/SimpleCharacterController.h"

namespace Game::EndGame {

void LoadLevelTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (!other.GetSceneObject().GetComponent<Character::SimpleCharacterController>()) return;
    // Replaced at the end of the frame, like every level change.
    GetWorld().LoadLevel(_level);
}

}  // namespace Game::EndGame
