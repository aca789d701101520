/*
 * Answers and records element states through static calls that all reach the one registered store.
 * The three sets are independent: marking an element collected does not also mark it found. IsTrue
 * turns a condition's type into the matching query.
 */
#include "game/interaction/Progress.h"

#include <stdexcept>
#include <string>

namespace Core::Model {

Progress::Progress() { _instance = this; }

Progress::~Progress() {
    // A newer store may have registered itself in the meantime; clearing the pointer then would
    // cut off that live one.
    if (_instance == this) _instance = nullptr;
}

Progress& Progress::Instance() {
    if (!_instance) throw std::logic_error("the progress store has not been created yet");
    return *_instance;
}

bool Progress::IsFound(ElementType element) {
    return Instance()._foundElements.count(element) != 0;
}
bool Progress::IsCollected(ElementType element) {
    return Instance()._collectedElements.count(element) != 0;
}
bool Progress::IsActivated(ElementType element) {
    return Instance()._activatedElements.count(element) != 0;
}
// Marking the same element again changes nothing, since a set keeps one copy.
void Progress::SetFound(ElementType element) { Instance()._foundElements.insert(element); }
void Progress::SetCollected(ElementType element) { Instance()._collectedElements.insert(element); }
void Progress::SetActivated(ElementType element) { Instance()._activatedElements.insert(element); }

bool Progress::IsTrue(ConditionType conditionType, ElementType elementType) {
    switch (conditionType) {
        case ConditionType::Found:
            return IsFound(elementType);
        case ConditionType::Collected:
            return IsCollected(elementType);
        case ConditionType::Activated:
            return IsActivated(elementType);
    }
    // Reached by a number cast to the enum outside 0..2, such as 3.
    throw std::out_of_range(
        "conditionType: " + std::to_string(static_cast<int32_t>(conditionType)) +
        " is not a ConditionType");
}

}  // namespace Core::Model
