#pragma once
// An authored requirement on the progress store: every listed element must be in the asked set.

#include <optional>
#include <string>
#include <vector>

#include "game/interaction/ConditionType.h"
#include "game/interaction/ElementType.h"

namespace Core::Model {

struct Condition {
    Core::Model::ConditionType ConditionType = Core::Model::ConditionType::Found;
    std::vector<Core::Model::ElementType> Elements;
    // Shown when the condition is not met; empty texts give the generated failure text.
    std::string FailTextEng;
    // Absent (not authored) falls back to the English text on a Russian system; an authored
    // empty text gives the generated one instead.
    std::optional<std::string> FailTextRu;

    template <class List>
    static void Describe(List& f) {
        f.Field("ConditionType", &Condition::ConditionType)
            .Field("Elements", &Condition::Elements)
            .Field("FailTextEng", &Condition::FailTextEng)
            .Field("FailTextRu", &Condition::FailTextRu);
    }
};

}  // namespace Core::Model
