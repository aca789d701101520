#pragma once
// One subscription to one source (an Event or a Field). Creating it subscribes; Dispose cancels.
// Destroying it also cancels, and a source that goes first leaves its subscriptions detached, so
// neither side is ever left pointing at the other.

namespace Core::Service::Reactive {

class SubscriberList;

class Listener {
public:
    virtual ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Removes this subscription from its source; nothing when already removed or the source is
    // gone.
    virtual void Dispose() = 0;
    // True when `target` is the very source this listens to (identity, not equality).
    virtual bool IsListenTo(const void* target) const = 0;

protected:
    Listener() = default;
    void Bind(SubscriberList& source);
    // The source's list, or null once the source has been destroyed.
    SubscriberList* Source() const { return _source; }

private:
    friend class SubscriberList;
    SubscriberList* _source = nullptr;
};

}  // namespace Core::Service::Reactive
