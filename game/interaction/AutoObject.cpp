#include "game/interaction/AutoObject.h"

#include <utility>

#include "engine/log/Log.h"
#include "game/interaction/ActionList.h"
#include "game/interaction/Progress.h"

namespace Game {

void AutoObject::OnUpdate() {
    if (_activated || !CheckCondition()) return;
    _activated = true;
    RunActionList(_onActivate, *this);
}

bool AutoObject::CheckCondition() {
    // Until the bootstrap object has made the store nothing can hold; say so once, not per frame.
    if (!Core::Model::Progress::Exists()) {
        for (const auto& condition : _conditions) {
            if (condition.Elements.empty()) continue;
            if (!std::exchange(_reportedNoProgress, true))
                Engine::Log::Error(Path() + ": there is no progress store yet; waiting for one",
                                   this);
            return false;
        }
        return true;
    }
    for (const auto& condition : _conditions)
        for (Core::Model::ElementType element : condition.Elements)
            if (!Core::Model::Progress::IsTrue(condition.ConditionType, element)) return false;
    return true;
}

}  // namespace Game
