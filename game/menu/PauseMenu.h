#pragma once
// The pause menu every level has: the bootstrap object makes it on a kept object, so no level
// authors it. Escape (also the phone's back gesture and a controller's Start, which arrive as
// Escape) or the touch layout's pause button opens it in a played level (one with look or walk
// controls): time stops, sound holds, the pointer is free and components read no input until
// Resume. It offers Resume, Settings, Main menu and, where the player ends programs (desktop),
// Quit. In the main menu it adds Settings and Quit to the menu's own panel instead.
//
// It also keeps the player's settings applied: at start, after every change on the settings
// screen and after every level load (the language choice takes effect there).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/menu/PlayerSettings.h"

class UIButton;

namespace Engine {
class ScreenElement;
}

namespace Game::MainMenu {

class SettingsScreen;

class PauseMenu : public Engine::Component {
public:
    static constexpr const char* MainMenuLevel = "MainMenu";
    // Drawn above everything a level authors.
    static constexpr int OverlayOrder = 1000;

    static PauseMenu* Instance() { return _instance.Get(); }
    // The notification line's words for a screenshot saved at `path` (empty: it failed).
    static std::string ScreenshotNotice(const std::string& path);

    bool IsOpen() const { return _open; }
    // Open does nothing outside a played level or when already open.
    void Open();
    void Close();
    void ShowSettings();
    // Whether the level has controls to play with (a menu level has none).
    bool InPlayedLevel() const;

    SettingsScreen* Settings() const { return _settings.Get(); }
    const PlayerSettings& Current() const { return _player; }
    // Stores and applies changed settings.
    void Change(const PlayerSettings& settings);

    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    void LevelLoaded();
    void AddMainMenuButtons();
    // Touch controls at least 48 dp, and 8 dp apart (the pause button moves for the level's).
    void FitTouchControls();
    static bool IsTouchTarget(const Engine::SceneObject& object);
    static void SpaceApart(const std::vector<Engine::ScreenElement*>& targets, float gap);

    static inline Engine::Ref<PauseMenu> _instance;

    PlayerSettings _player;
    bool _open = false;
    float _timeScale = 1.0f;
    Engine::Ref<Engine::SceneObject> _panel;
    Engine::Ref<Engine::SceneObject> _pauseButton;
    Engine::Ref<SettingsScreen> _settings;
    Engine::Ref<Engine::SceneObject> _loading;
    Engine::Ref<Engine::SceneObject> _menuButtons;  // in the main menu's panel
    // The world's SceneVersion in which no main menu was found (0: not searched yet).
    uint64_t _noMenuVersion = 0;
    bool _builtRussian = false;
    // InPlayedLevel's answer and the world's SceneVersion it was found in (0: none yet).
    mutable uint64_t _playedVersion = 0;
    mutable bool _played = false;
    // The language choice the run started with (--lang or the stored one already applied).
    std::string _startLanguage;
};

}  // namespace Game::MainMenu
