#pragma once

#include <cstdint>
#include <utility>

#include "engine/level/Fields.h"

namespace Game::EndGame {

// Why the player died; handed to Die and on to every death receiver.
enum class DieReason : int32_t {
    None = 0,
    GirlFromPicture = 1,
    // The only reason with a sequence of its own: no camera animation, no wake-up, the screen stays
    // black.
    Rats = 2,
};

}  // namespace Game::EndGame

namespace Engine {
template <>
struct EnumNames<Game::EndGame::DieReason> {
    using E = Game::EndGame::DieReason;
    static constexpr std::pair<const char*, E> values[] = {
        {"None", E::None},
        {"GirlFromPicture", E::GirlFromPicture},
        {"Rats", E::Rats},
    };
};
}  // namespace Engine
