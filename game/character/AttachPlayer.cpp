/*
 * Changes a character's parent as it enters and leaves the trigger; objects without a
 * SimpleCharacterController are ignored both times.
 */
#include "game/character/AttachPlayer.h"

#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "game/character/SimpleCharacterController.h"

namespace Game::Character {

void AttachPlayer::OnTriggerEnter(Engine::Collider& other) {
    Engine::SceneObject& character = other.GetSceneObject();
    if (!character.GetComponent<SimpleCharacterController>()) return;
    character.SetParent(&GetSceneObject(), true);
}

void AttachPlayer::OnTriggerExit(Engine::Collider& other) {
    Engine::SceneObject& character = other.GetSceneObject();
    if (!character.GetComponent<SimpleCharacterController>()) return;
    // When volumes A and B overlap, entering B before leaving A makes B the parent, and A's exit
    // must not undo that.
    if (character.Parent() != &GetSceneObject()) return;
    character.SetParent(nullptr, true);
}

}  // namespace Game::Character
