/*
 * Keeps listeners, sources and running walks consistent when any of them ends before the others.
 * Bind records a listener for detaching, while Append separately makes it a subscriber. Nested
 * walks of one source form a chain from the innermost outwards, which is followed to strike a
 * destroyed listener or to report a destroyed source.
 */
#include "core/SubscriberList.h"

#include <algorithm>
#include <utility>

#include "core/ListPool.h"
#include "core/Listener.h"

namespace Core::Service::Reactive {

Listener::~Listener() {
    if (_source != nullptr) _source->Unbind(*this);
}

void Listener::Bind(SubscriberList& source) {
    // Leaving the old source first keeps a listener in at most one _bound list.
    if (_source != nullptr) _source->Unbind(*this);
    source.Bind(*this);
}

SubscriberList::~SubscriberList() {
    for (Listener* listener : _bound) listener->_source = nullptr;
    // The Running objects live on the stack of Notify and outlast the source, so each has to be
    // told not to use it again.
    for (Running* running = _running; running != nullptr; running = running->outer)
        running->sourceGone = true;
}

void SubscriberList::Append(Listener& listener) { _listeners.push_back(&listener); }

void SubscriberList::RemoveFirst(const Listener& listener) {
    auto found = std::find(_listeners.begin(), _listeners.end(), &listener);
    if (found != _listeners.end()) _listeners.erase(found);
}

void SubscriberList::Bind(Listener& listener) {
    _bound.push_back(&listener);
    listener._source = this;
}

void SubscriberList::Unbind(Listener& listener) {
    std::erase(_bound, &listener);
    std::erase(_listeners, &listener);
    // Entries are set to null instead of erased, so a walk in progress keeps its index and skips
    // the gap.
    for (Running* running = _running; running != nullptr; running = running->outer)
        std::replace(running->snapshot.begin(), running->snapshot.end(), &listener,
                     static_cast<Listener*>(nullptr));
    listener._source = nullptr;
}

SubscriberList::Running::Running(SubscriberList& source)
    : source(&source), snapshot(ListPool<Listener*>::Pull()), outer(source._running) {
    // Copying into the pooled list reuses its capacity.
    snapshot.assign(source._listeners.begin(), source._listeners.end());
    source._running = this;
    ++_runningCount;
}

SubscriberList::Running::~Running() {
    --_runningCount;
    // Walks end innermost first, so this is the source's innermost one, unless the source is gone.
    if (!sourceGone) source->_running = outer;
    ListPool<Listener*>::Return(std::move(snapshot));
}

}  // namespace Core::Service::Reactive
