#pragma once
// A checked weak handle to a scene object or component. It never dangles: once the target is
// freed (end of the frame it was destroyed in) the handle reads as missing, and using it raises
// MissingReferenceError, which the frame loop catches and logs like any failure. Reading one is
// a compare of generations (RefSlots): no reference count is touched, so it is free to copy and
// to read every frame.

#include <cstdint>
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
    Ref(const std::shared_ptr<T>& target) : Ref(target.get(), 0) {}
    template <class U>
    Ref(const Ref<U>& other)
        : _target(other.Get()), _slot(other._slot), _generation(other._generation) {}

    // A reference to a live object (null gives an empty reference).
    static Ref To(T* target) { return Ref(target, 0); }

    // Null when the target is missing.
    T* Get() const { return _slot && *_slot == _generation ? _target : nullptr; }
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    T& Checked() const {
        T* target = Get();
        if (!target)
            throw MissingReferenceError(std::string("missing reference to ") + typeid(T).name());
        return *target;
    }

    // Shares ownership of the target for a while (empty when missing), for a caller whose call
    // may free it.
    std::shared_ptr<T> Lock() const {
        T* target = Get();
        if (!target) return nullptr;
        return std::shared_ptr<T>(target->shared_from_this(), target);
    }
    void Reset() { *this = Ref(); }

    // Equal when both name the same target, or both are empty or missing alike.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return _slot == other._slot && _generation == other._generation &&
               IsValid() == other.IsValid();
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return !IsValid(); }

private:
    template <class U>
    friend class Ref;
    template <class To, class From>
    friend Ref<To> RefCast(const Ref<From>& from);

    Ref(T* target, int) {
        if (!target) return;
        const Object* object = target;
        if (uint32_t* slot = object->RefSlot()) {
            _target = target;
            _slot = slot;
            _generation = *slot;
        }
    }

    T* _target = nullptr;
    const uint32_t* _slot = nullptr;
    uint32_t _generation = 0;
};

// Down-casts a reference (empty when the target has another type).
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
    Ref<To> to;
    if (To* target = dynamic_cast<To*>(from.Get())) {
        to._target = target;
        to._slot = from._slot;
        to._generation = from._generation;
    }
    return to;
}

}  // namespace Engine
