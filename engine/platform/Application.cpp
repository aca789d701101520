/*
 * Keeps one static state that the class's static methods share; a request sets its flag before the
 * handler runs, so code inside the handler already reads QuitRequested as true.
 */
#include "engine/platform/Application.h"

namespace Engine {

namespace {
struct ApplicationState {
    std::function<void()> handler;
    bool canQuit = false;
    bool requested = false;
};
ApplicationState& State() {
    static ApplicationState state;
    return state;
}
}  // namespace

bool Application::CanQuit() { return State().canQuit; }

void Application::RequestQuit() {
    State().requested = true;
    if (State().handler) State().handler();
}

bool Application::QuitRequested() { return State().requested; }

void Application::SetQuitHandler(std::function<void()> handler, bool canQuit) {
    State() = {std::move(handler), canQuit, false};
}

}  // namespace Engine
