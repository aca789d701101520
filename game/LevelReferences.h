#pragma once
// Every level name a built level can ask for: level triggers and scene-loading actions (their
// authored fields), the main menu's new game, the stairs' fall and the rat swarm's next level
// (fixed in the code, but only reachable from a level that holds the component). The checker
// reports each name that has no level file.

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Game {

struct LevelReference {
    std::string object;     // the referring object's path
    std::string component;  // its component type
    std::string field;      // the field, or the constant, holding the name
    std::string level;      // the level name referred to
};

// Under `roots` (a built level's, staged or live), in hierarchy order, inactive objects included;
// empty names (nothing to load) are left out.
std::vector<LevelReference> FindLevelReferences(
    const std::vector<std::shared_ptr<Engine::SceneObject>>& roots);

}  // namespace Game
