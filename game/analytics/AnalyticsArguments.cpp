/*
 * Finds names by a linear scan of the entries. Add checks for a duplicate before it changes the
 * list, so a refused argument leaves the earlier ones intact.
 */
#include "game/analytics/AnalyticsArguments.h"

#include <stdexcept>

namespace Game::Service::Analytics {

void AnalyticsArguments::Add(std::string_view name, AnalyticsValue value) {
    if (Find(name) != nullptr)
        throw std::invalid_argument("analytics argument '" + std::string(name) +
                                    "' is already in the event");
    _entries.emplace_back(std::string(name), std::move(value));
}

// The result points into the vector: a later Add or Clear can invalidate it.
const AnalyticsValue* AnalyticsArguments::Find(std::string_view name) const {
    for (const Entry& entry : _entries)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

}  // namespace Game::Service::Analytics
