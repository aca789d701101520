#pragma once
// What a sound is, for the player's volume settings: each category has its own volume under the
// master volume. Effects (the default) are everything in the world and go through the room's
// reverb; the narrator's voice carries its own room and music is not in the world, so neither is
// sent to it.

#include <cstdint>
#include <utility>

namespace Engine {

enum class AudioCategory : int32_t { Effects = 0, Voice = 1, Music = 2 };
inline constexpr int AudioCategoryCount = 3;

template <class E>
struct EnumNames;

template <>
struct EnumNames<AudioCategory> {
    static constexpr std::pair<const char*, AudioCategory> values[] = {
        {"Effects", AudioCategory::Effects},
        {"Voice", AudioCategory::Voice},
        {"Music", AudioCategory::Music}};
};

}  // namespace Engine
