#pragma once

#include <any>
#include <string>

namespace Game::Service::Analytics {

// A user property as subscribers of AnalyticsFront::OnProperty receive it.
struct AnalyticsProperty {
    const std::string Name;
    const std::any Value;
};

}  // namespace Game::Service::Analytics
