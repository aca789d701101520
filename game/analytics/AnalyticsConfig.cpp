/*
 * Keeps one configuration for the process in a function-local static. Scope saves a copy and
 * writes it back, so nested scopes must end in reverse order.
 */
#include "game/analytics/AnalyticsConfig.h"

#include <memory>

namespace Game::Service::Analytics {

namespace {
AnalyticsConfig& Slot() {
    static AnalyticsConfig config;
    return config;
}
}  // namespace

const AnalyticsConfig& AnalyticsConfig::Current() { return Slot(); }
void AnalyticsConfig::Set(AnalyticsConfig config) { Slot() = std::move(config); }

AnalyticsConfig::Scope::Scope(AnalyticsConfig config)
    : _previous(std::make_unique<AnalyticsConfig>(Slot())) {
    Slot() = std::move(config);
}
// This also discards anything passed to Set during the scope.
AnalyticsConfig::Scope::~Scope() { Slot() = std::move(*_previous); }

}  // namespace Game::Service::Analytics
