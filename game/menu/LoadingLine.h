#pragma once
// "Loading…" at the bottom of the screen in the frame drawn just before a level is replaced, for
// loads that take long enough to notice (over a tenth of a second): the app shows that frame
// before it builds the next level, so the line stands while the game is busy. Each level's last
// load time in this run says whether it is slow; one not yet loaded counts as slow. Made by the
// pause menu on its kept object.

#include <chrono>
#include <map>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Engine {
class TextLabel;
}

namespace Game::MainMenu {

class LoadingLine : public Engine::Component {
public:
    static constexpr double SlowSeconds = 0.1;
    // After everything else has had its late update: a load asked for there still shows.
    int UpdateOrder() const override { return 3000; }

    bool Showing() const;
    // Shows the line from now until the next level has loaded: for the game's very first load,
    // which has no level before it to draw the line in.
    void ShowUntilLoaded();
    // Whether loading `level` is expected to take longer than SlowSeconds.
    bool ExpectSlow(const std::string& level) const;

    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void Show(bool show);

    Engine::Ref<Engine::SceneObject> _line;
    std::map<std::string, double> _seconds;  // each level's last load
    std::chrono::steady_clock::time_point _requested;
    bool _held = false;
};

}  // namespace Game::MainMenu
