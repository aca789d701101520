#pragma once
// A switch that silences every event built with it: while blocked, their Dispatch does nothing.

namespace Core::Service::Reactive {

template <class T>
class Event;

class EventBlocker {
public:
    EventBlocker() = default;
    EventBlocker(const EventBlocker&) = delete;
    EventBlocker& operator=(const EventBlocker&) = delete;

    // The shared default. It is const, so nothing can block it and silence every event at once.
    static const EventBlocker& Empty() {
        static const EventBlocker empty;
        return empty;
    }

    void Block() { _isBlocked = true; }
    void Unblock() { _isBlocked = false; }

private:
    template <class T>
    friend class Event;
    bool IsBlocked() const { return _isBlocked; }

    bool _isBlocked = false;
};

}  // namespace Core::Service::Reactive
