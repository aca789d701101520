#pragma once

#include <string>

#include "game/analytics/AnalyticsArguments.h"

namespace Game::Service::Analytics {

// A finished event as subscribers of AnalyticsFront::OnEvent receive it. `Arguments` is the
// front's own argument list, emptied when the next event opens: read or copy it during the
// dispatch.
struct AnalyticsEvent {
    const std::string Name;
    const AnalyticsArguments& Arguments;
    const bool Immediately;
};

}  // namespace Game::Service::Analytics
