#pragma once
// The outcome of one use of an active object; it picks the actions that run and what the
// progress store records.

#include <cstdint>
#include <utility>

namespace Core::Model {

enum class ActivateResult : int32_t {
    Viewed = 0,     // looked at, read, or tried without meeting its conditions: found
    Collected = 1,  // picked up, the object leaves the level: collected
    Activated = 2,  // used successfully, once: activated
    Disabled = 3,   // used again after it was activated: nothing recorded
};

}  // namespace Core::Model

namespace Engine {
template <class E>
struct EnumNames;

template <>
struct EnumNames<Core::Model::ActivateResult> {
    using E = Core::Model::ActivateResult;
    static constexpr std::pair<const char*, E> values[] = {
        {"Viewed", E::Viewed},
        {"Collected", E::Collected},
        {"Activated", E::Activated},
        {"Disabled", E::Disabled},
    };
};
}  // namespace Engine
