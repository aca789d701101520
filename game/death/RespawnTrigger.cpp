/*
 * Prepares the analytics name once at start, then on each entry by the player's character moves
 * it, cancels its fall, refreshes the head and reports.
 */
#include "game/death/RespawnTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/character/SimpleCharacterController.h"

namespace Game::EndGame {

void RespawnTrigger::OnStart() {
    std::string level = GetWorld().ActiveLevelName();
    // A nameless level thus reports "UnknownRespawn" rather than a bare "Respawn".
    if (level.empty()) level = "Unknown";
    _eventName = level + "Respawn";
}

void RespawnTrigger::OnTriggerEnter(Engine::Collider& other) {
    Engine::SceneObject& body = other.GetSceneObject();
    auto* walker = body.GetComponent<Character::SimpleCharacterController>();
    if (!walker) return;
    body.GetTransform().SetPosition(_respawn);
    // A fall into the volume must not go on at the respawn point.
    walker->verticalSpeed = 0.0f;
    if (BigHead* head = _bigHead.Get()) head->Refresh();
    // Empty only while OnStart has not run; the move above still counts.
    if (!_eventName.empty()) Service::Analytics::AnalyticsFront::Event(_eventName).Send(false);
}

}  // namespace Game::EndGame
