/*
 * Cancels subscriptions at once but frees them only when no notification is running anywhere in
 * the process.
 */
#include "core/ModelListener.h"

namespace Core::Service::Reactive {

void ModelListener::Dispose() {
    if (_listeners.empty()) return;
    for (auto& listener : _listeners) listener->Dispose();
    for (auto& listener : _listeners) _retired.push_back(std::move(listener));
    _listeners.clear();
    ReleaseRetired();
}

void ModelListener::ReleaseRetired() {
    // Keep calls this too, so leftovers are freed by a later Subscribe or Dispose made outside a
    // notification.
    if (!SubscriberList::AnyRunning()) _retired.clear();
}

}  // namespace Core::Service::Reactive
