#pragma once
// An observable value. Setting it to a value the comparer finds different remembers the old one
// as PreviousValue and notifies every subscriber with the value current at the moment each is
// called. Unlike events, a field guards each subscriber: a failure is logged at exception level
// and the others are still notified. Subscribe through FieldListener or ModelListener.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/BLog.h"
#include "core/SubscriberList.h"

namespace Core::Service::Reactive {

template <class T>
class FieldListener;

namespace FieldText {

template <class U>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class U>
concept Streamable = requires(std::ostream& out, const U& value) {
    out << value;
};
template <class U>
concept NullablePointer = std::is_pointer_v<U> || requires(const U& value) {
    { value == nullptr } -> std::convertible_to<bool>;
    *value;
};

// The text of a value; "Null" for an absent one (null pointer, empty optional).
template <class U>
std::string Of(const U& value) {
    if constexpr (std::is_convertible_v<const U&, std::string_view> && !std::is_pointer_v<U>) {
        return std::string(std::string_view(value));
    } else if constexpr (IsOptional<U>::value) {
        return value.has_value() ? Of(*value) : std::string("Null");
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        return value != nullptr ? std::string(value) : std::string("Null");
    } else if constexpr (NullablePointer<U>) {
        if (value == nullptr) return "Null";
        if constexpr (Streamable<std::remove_cvref_t<decltype(*value)>>) return Of(*value);
        std::ostringstream text;
        text << static_cast<const void*>(std::addressof(*value));
        return text.str();
    } else {
        static_assert(Streamable<U>, "Field<T>::ToString needs operator<< for T");
        std::ostringstream text;
        text << std::boolalpha << value;
        return text.str();
    }
}

}  // namespace FieldText

template <class T>
class Field {
public:
    // Value equality for values and strings, identity for pointers, or the type's own operator==.
    static inline const std::equal_to<T> Comparer{};

    Field() : Field(T{}) {}
    explicit Field(T value) : _value(value), _previousValue(value), _startValue(std::move(value)) {}
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    const T& Value() const { return _value; }
    void SetValue(T value) {
        if (Comparer(value, _value)) return;
        _previousValue = std::move(_value);
        _value = std::move(value);
        DispatchUpdate();
    }
    // The value before the last change.
    const T& PreviousValue() const { return _previousValue; }
    // The value given to the constructor; nothing resets the field to it.
    const T& StartValue() const { return _startValue; }

    std::string ToString() const { return FieldText::Of(_value); }
    operator const T&() const { return _value; }

    std::size_t SubscriberCount() const { return _listeners.Count(); }

protected:
    // Notifies every subscriber of the current value. A callback receives a reference to the
    // field's value: when it sets the field, what it holds shows the newer value.
    void DispatchUpdate() {
        _listeners.Notify([this](Listener& listener) {
            try {
                static_cast<FieldListener<T>&>(listener).Action(_value);
            } catch (...) {
                Core::BLog::Exception(std::current_exception());
            }
        });
    }

private:
    friend class FieldListener<T>;
    void Subscribe(FieldListener<T>& listener) { _listeners.Append(listener); }
    void Unsubscribe(FieldListener<T>& listener) { _listeners.RemoveFirst(listener); }

    T _value;
    T _previousValue;
    const T _startValue;
    SubscriberList _listeners;
};

}  // namespace Core::Service::Reactive

#include "core/FieldListener.h"
