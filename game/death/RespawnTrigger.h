#pragma once
// A trigger volume that puts the player's character back at an authored point on every entry
// (no once-only rule, no cool-down) and reports "<level>Respawn" to analytics. Only the
// position is set: rotation and camera stay as they are. Bodies other than the player are ignored.

#include <glm/glm.hpp>
#include <string>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/death/BigHead.h"

namespace Game::EndGame {

class RespawnTrigger : public Engine::Component {
public:
    static void Describe(Engine::FieldList<RespawnTrigger>& f) {
        f.Field("_respawn", &RespawnTrigger::_respawn).Field("_bigHead", &RespawnTrigger::_bigHead);
    }

    // The event name from the active level's name ("Unknown" when there is none).
    void OnStart() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    const std::string& EventName() const { return _eventName; }

private:
    glm::vec3 _respawn{0.0f};
    // Optional: refreshed after the move, so the head jumps with the character in the same frame.
    Engine::Ref<BigHead> _bigHead;
    std::string _eventName;
};

}  // namespace Game::EndGame
