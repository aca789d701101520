/*
 * Polls the progress store every frame until the conditions hold, then runs the list and stops
 * asking.
 */
#include "game/interaction/AutoObject.h"

#include "game/interaction/ActionList.h"
#include "game/interaction/Progress.h"

namespace Game {

void AutoObject::OnUpdate() {
    if (_activated || !CheckCondition()) return;
    // Set before the list runs, so a failure that escaped from it could not make the actions start
    // again next frame.
    _activated = true;
    RunActionList(_onActivate, *this);
}

bool AutoObject::CheckCondition() const {
    for (const auto& condition : _conditions)
        for (Core::Model::ElementType element : condition.Elements)
            if (!Core::Model::Progress::IsTrue(condition.ConditionType, element)) return false;
    return true;
}

}  // namespace Game
