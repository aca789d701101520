/*
 * Holds the one event being built and hands it to the subscribers when it is sent. Event gives it
 * a number and empties the shared argument list, AddArgument and Complete accept only the newest
 * number, and Complete dispatches before it marks the event finished. User properties bypass this
 * state and may be set while an event is open.
 */
#include "game/analytics/AnalyticsFront.h"

#include <stdexcept>
#include <utility>

namespace Game::Service::Analytics {

namespace Reactive = Core::Service::Reactive;

// Made on first use and kept to the end of the process; the counters are never reset.
struct AnalyticsFront::State {
    std::string eventName;
    AnalyticsArguments args;  // the same list serves every event
    // The value of `started` doubles as the newest event's number; it runs one ahead of `finished`
    // while an event is open.
    int32_t started = 0;
    int32_t finished = 0;
    Reactive::Event<AnalyticsEvent> onEvent{Reactive::EventBlocker::Empty()};
    Reactive::Event<AnalyticsProperty> onProperty{Reactive::EventBlocker::Empty()};
};

AnalyticsFront::State& AnalyticsFront::Front() {
    static State state;
    return state;
}

AnalyticsBuilder AnalyticsFront::Event(std::string_view name) {
    State& front = Front();
    // Both counters begin at 0, so the first event gets number 1, and until it is sent 1 != 0
    // makes the next call throw. The check precedes the changes below, so the open event keeps its
    // name and arguments.
    if (front.started != front.finished)
        throw std::logic_error("Unfinished Event " + front.eventName);
    front.eventName.assign(name);
    front.args.Clear();
    ++front.started;
    return AnalyticsBuilder(front.started);
}

void AnalyticsFront::SetProperty(std::string name, std::any value) {
    Front().onProperty.Dispatch(AnalyticsProperty{std::move(name), std::move(value)});
}

void AnalyticsFront::SetProperty(std::string name, const char* value) {
    // A std::string must not be built from a null pointer, so null becomes an empty text. The
    // explicit std::any selects the other overload.
    SetProperty(std::move(name), std::any(std::string(value != nullptr ? value : "")));
}

void AnalyticsFront::AddArgument(int32_t id, std::string_view argName, AnalyticsValue value) {
    State& front = Front();
    // With event 3 the newest, a builder kept from event 2 fails here instead of adding its
    // argument to event 3.
    if (id != front.started)
        throw std::logic_error("AddArgument Event " + std::to_string(id) + " but need to " +
                               std::to_string(front.started));
    front.args.Add(argName, std::move(value));
}

void AnalyticsFront::Complete(int32_t id, bool immediately) {
    State& front = Front();
    if (id != front.started)
        throw std::logic_error("Complete Event " + std::to_string(id) + " but need to " +
                               std::to_string(front.started));
    front.onEvent.Dispatch(AnalyticsEvent{front.eventName, front.args, immediately});
    // Only now: a subscriber that failed above leaves the event open.
    front.finished = front.started;
}

Reactive::Event<AnalyticsEvent>& AnalyticsFront::OnEvent() { return Front().onEvent; }
Reactive::Event<AnalyticsProperty>& AnalyticsFront::OnProperty() { return Front().onProperty; }
int32_t AnalyticsFront::Started() { return Front().started; }
int32_t AnalyticsFront::Finished() { return Front().finished; }

}  // namespace Game::Service::Analytics
