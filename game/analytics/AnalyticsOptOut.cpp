#include "game/analytics/AnalyticsOptOut.h"

#include "analytics/Client.h"
#include "game/analytics/AmplitudeProvider.h"
#include "game/menu/GameSettings.h"

namespace Game::Service::Analytics {

bool AnalyticsOptOut::IsSet() {
    return GameSettings::Exists() && GameSettings::Store("AnalyticsOptOut").GetInt(Key, 0) == 1;
}

void AnalyticsOptOut::Set(bool optOut) {
    if (GameSettings::Exists()) GameSettings::Store("AnalyticsOptOut").SetInt(Key, optOut ? 1 : 0);
    // Applied even when the choice could not be stored: it holds for this run at least.
    ::Analytics::Client::Instance(AmplitudeProvider::InstanceName).SetOptOut(optOut);
}

}  // namespace Game::Service::Analytics
