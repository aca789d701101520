#pragma once

namespace Core::Service::Reactive {

// What a field subscription offers its owner besides cancelling it.
class IFieldListener {
public:
    // Calls the callback at once with the field's present value, without waiting for a change.
    virtual void Update() = 0;

protected:
    ~IFieldListener() = default;
};

}  // namespace Core::Service::Reactive
