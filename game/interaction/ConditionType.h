#pragma once
// Which set of the progress store a condition asks.

#include <cstdint>
#include <utility>

namespace Core::Model {

enum class ConditionType : int32_t {
    Found = 0,
    Collected = 1,
    Activated = 2,
};

}  // namespace Core::Model

namespace Engine {
template <class E>
struct EnumNames;

template <>
struct EnumNames<Core::Model::ConditionType> {
    using E = Core::Model::ConditionType;
    static constexpr std::pair<const char*, E> values[] = {
        {"Found", E::Found},
        {"Collected", E::Collected},
        {"Activated", E::Activated},
    };
};
}  // namespace Engine
