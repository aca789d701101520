#pragma once
// The bootstrap object. The first one to wake in a run keeps its scene object across level loads
// and makes the run's two process-wide services, the progress store and the analytics provider,
// which live as long as it does, and a kept object with the pause menu. Any later copy (the one
// in a level entered again) removes its scene object at once, leaving the first, its progress and
// its provider untouched.

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Game::MainMenu {

class Installer : public Engine::Component {
public:
    void OnCreate() override;

    // The surviving bootstrap object; null before the first wakes (or once its world is gone).
    static Installer* Instance() { return _instance.Get(); }
    // The services this object made, in the order it made them.
    const std::vector<std::shared_ptr<void>>& SavedObjects() const { return _savedObjects; }

private:
    static inline Engine::Ref<Installer> _instance;
    std::vector<std::shared_ptr<void>> _savedObjects;
};

}  // namespace Game::MainMenu
