#pragma once
// What the game may ask of the program around it: to end (the menus' Quit), and whether ending
// is the player's to choose at all (desktop; a phone's system closes apps itself). The app
// installs the handler; without one a request is only remembered, which is what tests read.

#include <functional>

namespace Engine {

class Application {
public:
    static bool CanQuit();
    static void RequestQuit();
    static bool QuitRequested();
    // Null removes it; `canQuit` says whether the menus offer Quit. Clears an earlier request.
    static void SetQuitHandler(std::function<void()> handler, bool canQuit);
};

}  // namespace Engine
