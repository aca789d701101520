#pragma once
// A source of notifications carrying a T. Dispatch calls every subscriber in subscription order,
// unguarded: the first failing callback ends the dispatch and its failure reaches the caller, so a
// publisher learns at once that a consumer failed. Subscribe through EventListener or
// ModelListener. The blocker must outlive the event.

#include "core/EventBlocker.h"
#include "core/SubscriberList.h"

namespace Core::Service::Reactive {

template <class T>
class EventListener;

template <class T>
class Event {
public:
    explicit Event(const EventBlocker& eventBlocker = EventBlocker::Empty())
        : _eventBlocker(&eventBlocker) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Silent while blocked or without subscribers; then no pooled list is taken either.
    void Dispatch(const T& value);

    std::size_t SubscriberCount() const { return _listeners.Count(); }

private:
    friend class EventListener<T>;
    void Subscribe(EventListener<T>& listener) { _listeners.Append(listener); }
    void Unsubscribe(EventListener<T>& listener) { _listeners.RemoveFirst(listener); }

    SubscriberList _listeners;
    const EventBlocker* _eventBlocker;
};

}  // namespace Core::Service::Reactive

#include "core/EventListener.h"

namespace Core::Service::Reactive {

template <class T>
void Event<T>::Dispatch(const T& value) {
    if (_eventBlocker->IsBlocked()) return;
    _listeners.Notify(
        [&value](Listener& listener) { static_cast<EventListener<T>&>(listener).Action(value); });
}

}  // namespace Core::Service::Reactive
