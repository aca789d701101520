#pragma once
// The one place through which game code reports analytics. It builds one event at a time: a
// pair of counters (events opened, events sent) catches an event that was opened and never sent
// at the next Event call. Finished events and user properties are published on two events; the
// analytics provider subscribes to them. Main thread only, not re-entrant: a subscriber must not
// open an event during the dispatch.

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Event.h"
#include "game/analytics/AnalyticsArguments.h"
#include "game/analytics/AnalyticsBuilder.h"
#include "game/analytics/AnalyticsEvent.h"
#include "game/analytics/AnalyticsProperty.h"

namespace Game::Service::Analytics {

class AnalyticsFront {
public:
    // Opens a new event. Throws std::logic_error "Unfinished Event <name>" while another is open.
    [[nodiscard]] static AnalyticsBuilder Event(std::string_view name);
    // Publishes a user property at once; no checks.
    static void SetProperty(std::string name, std::any value);
    // Keeps a text as a std::string, the type subscribers look for.
    static void SetProperty(std::string name, const char* value);

    static Core::Service::Reactive::Event<AnalyticsEvent>& OnEvent();
    static Core::Service::Reactive::Event<AnalyticsProperty>& OnProperty();

    // Number of the last event opened and of the last event sent; equal while none is open.
    static int32_t Started();
    static int32_t Finished();

private:
    friend class AnalyticsBuilder;
    static void AddArgument(int32_t id, std::string_view argName, AnalyticsValue value);
    static void Complete(int32_t id, bool immediately);

    struct State;
    static State& Front();
};

}  // namespace Game::Service::Analytics
