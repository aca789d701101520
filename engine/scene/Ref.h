#pragma once
// A checked weak handle to a scene object or component. It never dangles: once the target is
// freed (end of the frame it was destroyed in) the handle reads as missing, and using it raises
// MissingReferenceError, which the frame loop catches and logs like any failure.

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/scene/Object.h"

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : _target(target) {}
    template <class U>
    Ref(const Ref<U>& other) : _target(other.Weak()) {}

    // Null when the target is missing.
    T* Get() const { return _target.lock().get(); }
    bool IsValid() const { return !_target.expired(); }
    explicit operator bool() const { return IsValid(); }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    T& Checked() const {
        T* target = Get();
        if (!target)
            throw MissingReferenceError(std::string("missing reference to ") + typeid(T).name());
        return *target;
    }

    const std::weak_ptr<T>& Weak() const { return _target; }
    void Reset() { _target.reset(); }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return !_target.owner_before(other.Weak()) && !other.Weak().owner_before(_target) &&
               IsValid() == other.IsValid();
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return !IsValid(); }

private:
    std::weak_ptr<T> _target;
};

// Down-casts a reference (empty when the target has another type).
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(std::dynamic_pointer_cast<To>(from.Weak().lock()));
}

}  // namespace Engine
