#pragma once
// Carries the player's character with this object while the character is inside the object's
// trigger volume: on entering, the character becomes a child of this object (keeping its world
// pose); on leaving it is set free again, unless something else has adopted it meanwhile.
// The character is the collider's object that carries a SimpleCharacterController.

#include "engine/scene/Component.h"

namespace Game::Character {

class AttachPlayer : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;
};

}  // namespace Game::Character
