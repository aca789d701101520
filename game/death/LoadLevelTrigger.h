#pragma once
// A trigger volume that loads another level as soon as the player walks in: no fade, no
// analytics, no saving. Bodies other than the player are ignored.

#include <string>

#include "engine/level/Fields.h"
#include "engine/scene/Component.h"

namespace Game::EndGame {

class LoadLevelTrigger : public Engine::Component {
public:
    static void Describe(Engine::FieldList<LoadLevelTrigger>& f) {
        f.Field("_level", &LoadLevelTrigger::_level);
    }

    void OnTriggerEnter(Engine::Collider& other) override;
    const std::string& Level() const { return _level; }

private:
    std::string _level;
};

}  // namespace Game::EndGame
