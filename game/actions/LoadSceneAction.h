#pragma once
// Replaces the level with `_sceneName` after `_delay` seconds: no fade, no event, nothing saved.
// The wait is always taken, so the level never changes under the caller of Run.

#include <string>

#include "game/interaction/ActionBehaviour.h"

namespace Game {

class LoadSceneAction : public ActionBehaviour {
public:
    void Run() override;
    const std::string& SceneName() const { return _sceneName; }

    template <class List>
    static void Describe(List& f) {
        f.Field("_sceneName", &LoadSceneAction::_sceneName)
            .Field("_delay", &LoadSceneAction::_delay);
    }

private:
    Engine::Routine Load();

    std::string _sceneName;
    float _delay = 0.0f;
};

}  // namespace Game
