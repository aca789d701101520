#pragma once
// The settings store of the run, reached by the components that keep values across runs (the
// level reached, brightness, the first-run flag). The app opens one Engine::Settings in the user
// folder and installs it here for the whole run; tests install their own for a scope. The slot
// does not own the store.

#include <string>

#include "engine/settings/Settings.h"

namespace Game {

class GameSettings {
public:
    // Throws std::logic_error naming `user` when no store is installed.
    static Engine::Settings& Store(const std::string& user);
    static bool Exists() { return _store != nullptr; }

    // Installs `store` (null: none) for its lifetime and puts the earlier one back after.
    class Scope {
    public:
        explicit Scope(Engine::Settings* store) : _previous(_store) { _store = store; }
        ~Scope() { _store = _previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine::Settings* _previous;
    };

private:
    static inline Engine::Settings* _store = nullptr;
};

}  // namespace Game
