#pragma once
// The subscriptions of one source in subscription order, and the notification walk shared by
// Event and Field. A notification walks a snapshot pulled from ListPool, so callbacks may
// subscribe and cancel freely: a new subscriber is first called by the next notification, and a
// subscriber cancelled mid-walk is still called by this one. Two things the snapshot alone cannot
// cover are handled here: a subscription destroyed mid-walk is struck from every running snapshot,
// and a source destroyed by one of its own callbacks ends its walk without touching freed memory.

#include <cstddef>
#include <vector>

namespace Core::Service::Reactive {

class Listener;

class SubscriberList {
public:
    SubscriberList() = default;
    ~SubscriberList();
    SubscriberList(const SubscriberList&) = delete;
    SubscriberList& operator=(const SubscriberList&) = delete;

    // The same listener may be appended twice; RemoveFirst removes one occurrence.
    void Append(Listener& listener);
    void RemoveFirst(const Listener& listener);
    bool Empty() const { return _listeners.empty(); }
    std::size_t Count() const { return _listeners.size(); }

    // Calls `call(listener)` for each subscriber of a snapshot taken now. A failure escaping
    // `call` ends the walk and propagates; the snapshot still goes back to the pool.
    template <class Call>
    void Notify(Call&& call);

    // True while any notification of the process is running.
    static bool AnyRunning() { return _runningCount > 0; }

private:
    friend class Listener;

    struct Running {
        explicit Running(SubscriberList& source);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

        SubscriberList* source;
        std::vector<Listener*> snapshot;
        Running* outer;
        bool sourceGone = false;
    };

    void Bind(Listener& listener);
    void Unbind(Listener& listener);

    std::vector<Listener*> _listeners;
    // Every live listener made on this source, subscribed or not, to detach when it goes.
    std::vector<Listener*> _bound;
    // Innermost running notification of this source; each links to the one it nests in.
    Running* _running = nullptr;
    static inline int _runningCount = 0;
};

template <class Call>
void SubscriberList::Notify(Call&& call) {
    if (_listeners.empty()) return;
    Running running(*this);
    for (std::size_t i = 0; i < running.snapshot.size(); ++i) {
        Listener* listener = running.snapshot[i];
        if (listener == nullptr) continue;  // destroyed by an earlier callback
        call(*listener);
        if (running.sourceGone) return;
    }
}

}  // namespace Core::Service::Reactive
