/*
 * Hands out the installed store by reference, so callers share one settings object.
 */
#include "game/menu/GameSettings.h"

#include <stdexcept>

namespace Game {

Engine::Settings& GameSettings::Store(const std::string& user) {
    if (!_store)
        throw std::logic_error(user + ": no settings store has been installed for this run");
    return *_store;
}

}  // namespace Game
