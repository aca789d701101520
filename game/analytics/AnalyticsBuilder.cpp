/*
 * Passes each call to the front together with the event's number; the builder itself stores no
 * argument. Arg returns a copy carrying the same number, which is what lets calls be chained up to
 * Send.
 */
#include "game/analytics/AnalyticsBuilder.h"

#include <string>

#include "game/analytics/AnalyticsFront.h"

namespace Game::Service::Analytics {

AnalyticsBuilder AnalyticsBuilder::Arg(std::string_view argName, std::string_view value) const {
    // Copied into a std::string because the viewed text may be gone by the time the event is sent.
    AnalyticsFront::AddArgument(_id, argName, std::string(value));
    return *this;
}
AnalyticsBuilder AnalyticsBuilder::Arg(std::string_view argName, int32_t value) const {
    AnalyticsFront::AddArgument(_id, argName, value);
    return *this;
}
AnalyticsBuilder AnalyticsBuilder::Arg(std::string_view argName, uint32_t value) const {
    AnalyticsFront::AddArgument(_id, argName, value);
    return *this;
}
AnalyticsBuilder AnalyticsBuilder::Arg(std::string_view argName, float value) const {
    AnalyticsFront::AddArgument(_id, argName, value);
    return *this;
}
void AnalyticsBuilder::Send(bool immediately) const { AnalyticsFront::Complete(_id, immediately); }

}  // namespace Game::Service::Analytics
