#pragma once

#include <functional>
#include <stdexcept>
#include <utility>

#include "core/Field.h"
#include "core/IFieldListener.h"
#include "core/Listener.h"

namespace Core::Service::Reactive {

// One subscription to a Field<T>: made subscribed, cancelled by Dispose or by destruction.
// As with EventListener, a callback may Dispose its own listener but must not destroy it.
template <class T>
class FieldListener final : public Listener, public IFieldListener {
public:
    using Callback = std::function<void(const T&)>;

    FieldListener(Field<T>& field, Callback action) : Action(std::move(action)), _field(&field) {
        Bind(field._listeners);
        field.Subscribe(*this);
    }

    void Dispose() override {
        if (Source() != nullptr) _field->Unsubscribe(*this);
    }
    bool IsListenTo(const void* target) const override {
        return Source() != nullptr && target == _field;
    }

    // Throws std::logic_error when the field no longer exists.
    void Update() override {
        if (Source() == nullptr)
            throw std::logic_error(
                "FieldListener::Update: the field it listens to no longer exists");
        Action(_field->Value());
    }

    const Callback Action;

private:
    Field<T>* _field;
};

}  // namespace Core::Service::Reactive
