#pragma once

#include <functional>
#include <utility>

#include "core/Event.h"
#include "core/Listener.h"

namespace Core::Service::Reactive {

// One subscription to an Event<T>: made subscribed, cancelled by Dispose or by destruction.
// A callback may Dispose its own listener but must not destroy it while it runs (its captures
// die with it); ModelListener defers that for the subscriptions it keeps.
template <class T>
class EventListener final : public Listener {
public:
    using Callback = std::function<void(const T&)>;

    EventListener(Event<T>& event, Callback action) : Action(std::move(action)), _event(&event) {
        Bind(event._listeners);
        event.Subscribe(*this);
    }

    void Dispose() override {
        if (Source() != nullptr) _event->Unsubscribe(*this);
    }
    bool IsListenTo(const void* target) const override {
        return Source() != nullptr && target == _event;
    }

    const Callback Action;

private:
    Event<T>* _event;
};

}  // namespace Core::Service::Reactive
