#pragma once
// The progress store: which puzzle elements have been found, collected and activated in this
// run. It lives in memory only and only grows; it outlives every level load, so conditions in a
// reloaded level still see what was done before. The bootstrap object makes the one store of a
// run; the static operations reach it.

#include <set>

#include "game/interaction/ConditionType.h"
#include "game/interaction/ElementType.h"

namespace Core::Model {

class Progress {
public:
    // Registers the new store, replacing any earlier one.
    Progress();
    // Unregisters it if it is still the registered store, so nothing can reach a freed store.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The static operations throw std::logic_error when no store exists.
    static bool IsFound(ElementType element);
    static bool IsCollected(ElementType element);
    static bool IsActivated(ElementType element);
    static void SetFound(ElementType element);
    static void SetCollected(ElementType element);
    static void SetActivated(ElementType element);
    // Throws std::out_of_range naming "conditionType" for a value outside ConditionType.
    static bool IsTrue(ConditionType conditionType, ElementType elementType);

    static bool Exists() { return _instance != nullptr; }

private:
    static Progress& Instance();

    static inline Progress* _instance = nullptr;
    std::set<ElementType> _foundElements;
    std::set<ElementType> _collectedElements;
    std::set<ElementType> _activatedElements;
};

}  // namespace Core::Model
