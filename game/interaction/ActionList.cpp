#include "game/interaction/ActionList.h"

#include <exception>
#include <memory>
#include <string>

#include "engine/log/Log.h"

namespace Game {

void RunActionList(const std::vector<Engine::Ref<ActionBehaviour>>& actions,
                   const Engine::Component& owner) {
    // By index over a copy of the handles: an action may change the owner's list or destroy it.
    const std::vector<Engine::Ref<ActionBehaviour>> list = actions;
    const std::string ownerPath = owner.Path();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Held for the call, so nothing the action does can free it under us.
        std::shared_ptr<ActionBehaviour> action = list[i].Lock();
        try {
            if (!action)
                throw Engine::MissingReferenceError("action " + std::to_string(i) + " of " +
                                                    ownerPath + " is missing or destroyed");
            action->Run();
        } catch (const std::exception& e) {
            Engine::Log::Error(e.what(),
                               action ? static_cast<const Engine::Object*>(action.get()) : nullptr);
        } catch (...) {
            Engine::Log::Error("action " + std::to_string(i) + " of " + ownerPath + " failed",
                               action.get());
        }
    }
}

}  // namespace Game
