#pragma once
// Placed in a level: before its first frame it records the level's name as the one reached last
// (settings key "SaveProgress", which the main menu's continuation opens) and reports "LoadScene"
// with the name to analytics. Entering the level again records and reports it again.

#include "engine/scene/Component.h"

namespace Game::MainMenu {

class SaveProgress : public Engine::Component {
public:
    static constexpr const char* Key = "SaveProgress";

    void OnStart() override;
};

}  // namespace Game::MainMenu
