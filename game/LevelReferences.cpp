/*
 * Walks scene trees depth first and lists the level names their components refer to. Collect tests
 * each component against the known types and appends to one shared vector, so a name used by two
 * components appears twice.
 */
#include "game/LevelReferences.h"

#include "engine/scene/SceneObject.h"
#include "game/actions/LoadSceneAction.h"
#include "game/death/LoadLevelTrigger.h"
#include "game/menu/MainMenu.h"
#include "game/rats/RatSpawner.h"
#include "game/scares/EndlessStairs.h"

namespace Game {

namespace {

void Collect(const Engine::SceneObject& object, std::vector<LevelReference>& out) {
    // Takes the name either from an authored field or from a class constant; the field text tells
    // the reader which one to look for.
    auto add = [&](const Engine::Component& c, const char* field, const std::string& level) {
        if (!level.empty()) out.push_back({object.Path(), c.TypeName(), field, level});
    };
    for (const auto& component : object.Components()) {
        const Engine::Component& c = *component;
        if (auto* trigger = dynamic_cast<const EndGame::LoadLevelTrigger*>(&c))
            add(c, "_level", trigger->Level());
        else if (auto* action = dynamic_cast<const LoadSceneAction*>(&c))
            add(c, "_sceneName", action->SceneName());
        else if (dynamic_cast<const MainMenu::MainMenu*>(&c))
            add(c, "StartScene", MainMenu::MainMenu::StartScene);
        else if (dynamic_cast<const EndlessStairs*>(&c))
            add(c, "FallScene", EndlessStairs::FallScene);
        else if (dynamic_cast<const Rats::RatSpawner*>(&c))
            add(c, "NextLevel", Rats::RatSpawner::NextLevel);
    }
    // Recursing after the object's own components puts a parent's references before its
    // children's.
    for (const auto& child : object.Children()) Collect(*child, out);
}

}  // namespace

// The roots are dereferenced unchecked, so none may be null.
std::vector<LevelReference> FindLevelReferences(
    const std::vector<std::shared_ptr<Engine::SceneObject>>& roots) {
    std::vector<LevelReference> out;
    for (const auto& root : roots) Collect(*root, out);
    return out;
}

}  // namespace Game
