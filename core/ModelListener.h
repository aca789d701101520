#pragma once
// A base for consumers that keeps every subscription it makes, so that Dispose can cancel them
// all at once; destroying it cancels them too.

#include <memory>
#include <utility>
#include <vector>

#include "core/Event.h"
#include "core/Field.h"

namespace Core::Service::Reactive {

class ModelListener {
public:
    virtual ~ModelListener() = default;
    ModelListener(const ModelListener&) = delete;
    ModelListener& operator=(const ModelListener&) = delete;

    // Cancels every kept subscription, in subscription order. Safe from inside one of their own
    // callbacks: the subscriptions are freed once no notification is running.
    void Dispose();

protected:
    ModelListener() = default;

    template <class T>
    IFieldListener& Subscribe(Field<T>& field, typename FieldListener<T>::Callback action) {
        return Keep(std::make_unique<FieldListener<T>>(field, std::move(action)));
    }

    template <class T>
    void Subscribe(Event<T>& eventField, typename EventListener<T>::Callback action) {
        Keep(std::make_unique<EventListener<T>>(eventField, std::move(action)));
    }

private:
    template <class L>
    L& Keep(std::unique_ptr<L> listener) {
        ReleaseRetired();
        L& kept = *listener;
        _listeners.push_back(std::move(listener));
        return kept;
    }
    void ReleaseRetired();

    std::vector<std::unique_ptr<Listener>> _listeners;
    // Cancelled but not yet freed: a running notification may be inside one of their callbacks.
    std::vector<std::unique_ptr<Listener>> _retired;
};

}  // namespace Core::Service::Reactive
