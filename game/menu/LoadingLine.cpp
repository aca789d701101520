/*
 * Sets the label's visibility on each late update from the world's pending level. Two world
 * callbacks time the loads: a request stores the start, and the finished load stores the elapsed
 * seconds under the level's name, which ExpectSlow consults the next time that level is pending.
 */
#include "game/menu/LoadingLine.h"

#include "core/Language.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/TextLabel.h"
#include "game/menu/MenuWidgets.h"

namespace Game::MainMenu {

void LoadingLine::OnCreate() {
    Engine::TextLabel& label =
        Widgets::Label(GetSceneObject(), "Line", {{-60.0f, -40.0f}, {600.0f, 60.0f}, {1.0f, 1.0f}},
                       Core::Language::IsRussian() ? "Загрузка…" : "Loading…", 34.0f,
                       Engine::HorizontalAlignment::Right);
    _line = label.GetSceneObject().GetRef();
    Show(false);
    // The callbacks hold a checked reference instead of this, so a call after the component is
    // gone does nothing.
    auto self = GetRefAs<LoadingLine>();
    GetWorld().levelRequested.push_back([self](const std::string&) {
        if (LoadingLine* line = self.Get()) line->_requested = std::chrono::steady_clock::now();
    });
    GetWorld().levelLoaded.push_back([self](const std::string& level) {
        LoadingLine* line = self.Get();
        if (!line) return;
        line->_seconds[level] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - line->_requested)
                .count();
        line->_held = false;
        line->Show(false);
    });
}

bool LoadingLine::Showing() const {
    Engine::SceneObject* line = _line.Get();
    return line && line->ActiveSelf();
}

bool LoadingLine::ExpectSlow(const std::string& level) const {
    auto it = _seconds.find(level);
    // A level that last took 0.05 seconds gets no line; one that took exactly SlowSeconds does not
    // either.
    return it == _seconds.end() || it->second > SlowSeconds;
}

void LoadingLine::Show(bool show) {
    if (Engine::SceneObject* line = _line.Get()) line->SetActive(show);
}

void LoadingLine::ShowUntilLoaded() {
    _held = true;
    // Starts the clock here as well, so the load is timed from now even if no request is reported
    // for it.
    _requested = std::chrono::steady_clock::now();
    Show(true);
}

void LoadingLine::OnLateUpdate() {
    const auto& pending = GetWorld().PendingLevel();
    Show(_held || (pending && ExpectSlow(*pending)));
}

}  // namespace Game::MainMenu
