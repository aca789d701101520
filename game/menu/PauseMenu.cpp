#include "game/menu/PauseMenu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Language.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchPad.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiCanvas.h"
#include "game/menu/GameSettings.h"
#include "game/menu/LoadingLine.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MenuNavigator.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/SettingsScreen.h"
#include "game/menu/UIButton.h"

namespace Game::MainMenu {

using Widgets::Box;

static const char* Text(const char* english, const char* russian) {
    return Core::Language::IsRussian() ? russian : english;
}

// Reference pixels of the overlay for `dp` density-independent pixels (1/160 inch) on this
// screen, so touch targets keep their size under the finger whatever the display.
// Where the pause button sits from the top-right corner before it makes room for a level's
// controls.
static constexpr glm::vec2 PauseButtonCorner{-24.0f, 24.0f};

static bool IsUnder(const Engine::SceneObject& object, const Engine::SceneObject& root) {
    for (const Engine::SceneObject* o = &object; o; o = o->Parent())
        if (o == &root) return true;
    return false;
}

static float CanvasUnitsForDp(const Engine::World& world, float dp) {
    auto* input = world.FindSystem<Engine::InputSystem>();
    float dpi = input ? input->DotsPerInch() : 160.0f;
    return dp * dpi / 160.0f / std::max(Engine::UiCanvas::Scale(), 1e-3f);
}

std::string PauseMenu::ScreenshotNotice(const std::string& path) {
    if (path.empty()) return Text("The screenshot could not be saved", "Снимок экрана не сохранён");
    return std::string(Text("Screenshot saved: ", "Снимок экрана: ")) + path;
}

void PauseMenu::OnCreate() {
    _instance = GetRefAs<PauseMenu>();
    if (GameSettings::Exists()) _player = PlayerSettings::Load(GameSettings::Store(Path()));
    _startLanguage = _player.language;
    Build();
    GetSceneObject().AddComponent<MenuNavigator>();
    _player.Apply(GetWorld());
    // Texts are chosen as a level starts, so a new language waits for the next one.
    GetWorld().levelLoaded.push_back([self = GetRefAs<PauseMenu>()](const std::string&) {
        if (PauseMenu* menu = self.Get()) menu->LevelLoaded();
    });
    LevelLoaded();
}

void PauseMenu::OnDestroy() {
    if (_open) Close();
}

void PauseMenu::Build() {
    if (Engine::SceneObject* old = _panel.Get()) GetWorld().Destroy(*old);
    if (Engine::SceneObject* old = _pauseButton.Get()) GetWorld().Destroy(*old);
    if (SettingsScreen* old = _settings.Get()) GetWorld().Destroy(old->GetSceneObject());
    _builtRussian = Core::Language::IsRussian();

    Engine::SceneObject& root = GetSceneObject();
    // The menus draw over everything a level authors, and lay out on the whole canvas.
    if (!root.GetComponent<Engine::ScreenElement>()) {
        auto& layer = root.AddComponent<Engine::ScreenElement>();
        layer.SetOrder(OverlayOrder);
        layer.SetReceivesPointer(false);
    }
    Engine::SceneObject& panel = Widgets::Layer(root, "Pause");
    // Dimming that also keeps the pointer from the level's own overlay.
    Widgets::Panel(panel, "Dim", {{-2000.0f, -2000.0f}, {8000.0f, 8000.0f}},
                   {0.0f, 0.0f, 0.0f, 0.6f});
    float height = Engine::Application::CanQuit() ? 520.0f : 430.0f;
    Engine::SceneObject& box = Widgets::Panel(
        panel, "Box", {{0.0f, 0.0f}, {460.0f, height}, {0.5f, 0.5f}}, {0.08f, 0.07f, 0.07f, 0.95f});
    Widgets::Label(box, "Title", {{0.0f, 20.0f}, {460.0f, 70.0f}}, Text("Paused", "Пауза"), 44.0f,
                   Engine::HorizontalAlignment::Center);
    auto self = GetRefAs<PauseMenu>();
    float y = 110.0f;
    auto add = [&](const char* name, const char* english, const char* russian,
                   std::function<void()> click) {
        Widgets::Button(box, name, {{80.0f, y}, {300.0f, 70.0f}}, Text(english, russian),
                        std::move(click));
        y += 90.0f;
    };
    add("Resume", "Resume", "Продолжить", [self] {
        if (auto* m = self.Get()) m->Close();
    });
    add("Settings", "Settings", "Настройки", [self] {
        if (auto* m = self.Get()) m->ShowSettings();
    });
    add("MainMenu", "Main menu", "Главное меню", [self] {
        if (auto* m = self.Get()) {
            m->Close();
            m->GetWorld().LoadLevel(MainMenuLevel);
        }
    });
    if (Engine::Application::CanQuit())
        add("Quit", "Quit", "Выйти", [] { Engine::Application::RequestQuit(); });
    panel.SetActive(false);
    _panel = panel.GetRef();

    // The touch layout's way to the menu, top right, out of the thumbs' way.
    float side = std::max(72.0f, CanvasUnitsForDp(GetWorld(), 48.0f));
    UIButton& pause = Widgets::Button(
        root, "PauseButton", {PauseButtonCorner, {side, side}, {1.0f, 0.0f}}, "II",
        [self] {
            if (auto* m = self.Get()) m->Open();
        },
        side * 0.45f);
    pause.GetSceneObject().SetActive(false);
    _pauseButton = pause.GetSceneObject().GetRef();

    if (Engine::SceneObject* old = _loading.Get()) GetWorld().Destroy(*old);
    Engine::SceneObject& loading = Widgets::Layer(root, "Loading");
    loading.AddComponent<LoadingLine>();
    _loading = loading.GetRef();

    Engine::SceneObject& settingsObject = Widgets::Layer(root, "Settings");
    auto& settings = settingsObject.AddComponent<SettingsScreen>();
    settings.Build();
    _settings = settings.GetRefAs<SettingsScreen>();
}

bool PauseMenu::InPlayedLevel() const {
    // Asked several times a frame; the search walks the whole world, so it is made again only
    // when the world has changed.
    const Engine::World& world = GetWorld();
    if (_playedVersion != world.SceneVersion()) {
        _playedVersion = world.SceneVersion();
        _played = world.FindComponent<Engine::TouchPad>() != nullptr ||
                  world.FindComponent<Engine::Joystick>() != nullptr;
    }
    return _played;
}

void PauseMenu::Open() {
    if (_open || !InPlayedLevel()) return;
    _open = true;
    Engine::World& world = GetWorld();
    _timeScale = world.Clock().TimeScale();
    world.Clock().SetTimeScale(0.0f);
    if (auto* input = world.FindSystem<Engine::InputSystem>()) input->SetBlocked(true);
    if (auto* audio = world.FindSystem<Engine::AudioSystem>()) audio->SetPaused(true);
    Engine::Cursor::SetLockState(Engine::CursorLockMode::None);
    if (Engine::SceneObject* panel = _panel.Get()) panel->SetActive(true);
}

void PauseMenu::Close() {
    if (!_open) return;
    _open = false;
    Engine::World& world = GetWorld();
    world.Clock().SetTimeScale(_timeScale);
    if (auto* input = world.FindSystem<Engine::InputSystem>()) input->SetBlocked(false);
    if (auto* audio = world.FindSystem<Engine::AudioSystem>()) audio->SetPaused(false);
    if (Engine::SceneObject* panel = _panel.Get()) panel->SetActive(false);
    if (SettingsScreen* settings = _settings.Get(); settings && settings->IsOpen())
        settings->Back();
}

void PauseMenu::ShowSettings() {
    SettingsScreen* settings = _settings.Get();
    if (!settings) return;
    Engine::SceneObject* panel = _panel.Get();
    if (panel) panel->SetActive(false);
    settings->Open([self = GetRefAs<PauseMenu>()] {
        PauseMenu* menu = self.Get();
        if (!menu) return;
        if (Engine::SceneObject* p = menu->_panel.Get(); p && menu->_open) p->SetActive(true);
    });
}

void PauseMenu::Change(const PlayerSettings& settings) {
    _player = settings;
    if (GameSettings::Exists()) _player.Save(GameSettings::Store(Path()));
    _player.Apply(GetWorld());
}

void PauseMenu::LevelLoaded() {
    // Only a choice made on the settings screen in this run: the app already applied the stored
    // one, unless --lang overrode it for the run.
    if (_player.language != _startLanguage) {
        _startLanguage = _player.language;
        Core::Language::Switch(
            _player.LanguageChoice().value_or(Core::Language::SystemIsRussian()));
    }
    if (_builtRussian != Core::Language::IsRussian()) Build();
    _player.Apply(GetWorld());
    FitTouchControls();
}

bool PauseMenu::IsTouchTarget(const Engine::SceneObject& object) {
    return object.GetComponent<Engine::Joystick>() || object.GetComponent<Engine::TouchPad>() ||
           object.GetComponent<Engine::Slider>() ||
           (object.GetComponent<UIButton>() && object.GetComponent<Engine::KeyShortcut>());
}

void PauseMenu::FitTouchControls() {
    // The pause button is placed on the canvas-sized root: size it first.
    Widgets::FitLayers(GetSceneObject());
    // Authored sizes are kept where they are already large enough for a thumb.
    const float least = CanvasUnitsForDp(GetWorld(), 48.0f);
    std::vector<Engine::ScreenElement*> targets;
    for (Engine::ScreenElement* element : Engine::ScreenElement::InDrawOrder(GetWorld())) {
        Engine::SceneObject& object = element->GetSceneObject();
        if (IsUnder(object, GetSceneObject()) || !IsTouchTarget(object)) continue;
        targets.push_back(element);
        glm::vec2 size = element->Size();
        glm::vec2 grown = glm::max(size, glm::vec2(least));
        if (grown == size) continue;
        // Grows about its centre, whichever point it is anchored by.
        element->SetPosition(element->Position() +
                             (glm::vec2(0.5f) - element->Anchor()) * (size - grown));
        element->SetSize(grown);
        // and stays on the screen.
        glm::vec2 at = element->ScreenPosition();
        glm::vec2 inside = glm::clamp(at, glm::vec2(0.0f),
                                      glm::max(Engine::UiCanvas::Size() - grown, glm::vec2(0.0f)));
        element->SetPosition(element->Position() + (inside - at));
    }
    // The pause button last, from its corner: it gives way to what this level placed.
    if (Engine::SceneObject* pause = _pauseButton.Get())
        if (auto* element = pause->GetComponent<Engine::ScreenElement>()) {
            element->SetPosition(PauseButtonCorner);
            targets.push_back(element);
        }
    SpaceApart(targets, CanvasUnitsForDp(GetWorld(), 8.0f));
}

void PauseMenu::SpaceApart(const std::vector<Engine::ScreenElement*>& targets, float gap) {
    const glm::vec2 canvas = Engine::UiCanvas::Size();
    // Each control in turn steps out of the way of those before it, by the shortest move that
    // keeps it on the screen. A few rounds settle chains of pushes.
    for (int round = 0; round < 3; ++round) {
        bool moved = false;
        for (std::size_t i = 1; i < targets.size(); ++i) {
            Engine::ScreenElement& b = *targets[i];
            for (std::size_t j = 0; j < i; ++j) {
                const Engine::ScreenElement& a = *targets[j];
                glm::vec2 aMin = a.ScreenPosition() - gap,
                          aMax = a.ScreenPosition() + a.Size() + gap;
                glm::vec2 bMin = b.ScreenPosition(), bMax = bMin + b.Size();
                bool apart =
                    bMax.x <= aMin.x || bMin.x >= aMax.x || bMax.y <= aMin.y || bMin.y >= aMax.y;
                if (apart) continue;
                const glm::vec2 pushes[] = {{aMax.x - bMin.x, 0.0f},
                                            {aMin.x - bMax.x, 0.0f},
                                            {0.0f, aMax.y - bMin.y},
                                            {0.0f, aMin.y - bMax.y}};
                glm::vec2 best(0.0f);
                float bestLength = -1.0f;
                for (glm::vec2 push : pushes) {
                    glm::vec2 min = bMin + push, max = bMax + push;
                    bool onScreen =
                        min.x >= 0.0f && min.y >= 0.0f && max.x <= canvas.x && max.y <= canvas.y;
                    float length = std::abs(push.x) + std::abs(push.y);
                    if (onScreen && (bestLength < 0.0f || length < bestLength)) {
                        best = push;
                        bestLength = length;
                    }
                }
                if (bestLength < 0.0f) continue;  // no room: left as authored
                b.SetPosition(b.Position() + best);
                moved = true;
            }
        }
        if (!moved) break;
    }
}

void PauseMenu::AddMainMenuButtons() {
    if (_menuButtons) return;
    // The search walks the whole world: a level without a menu (every played one) is searched
    // again only once the world has changed.
    const uint64_t version = GetWorld().SceneVersion();
    if (version == _noMenuVersion) return;
    auto* menu = GetWorld().FindComponent<MainMenu>();
    if (!menu) _noMenuVersion = version;
    Engine::FadeGroup* group = menu ? menu->Panel() : nullptr;
    if (!group) return;
    Engine::SceneObject& panel = group->GetSceneObject();
    Engine::SceneObject& buttons = GetWorld().CreateObject("SettingsAndQuit", &panel);
    buttons.AddComponent<Engine::ScreenElement>().SetSize({420.0f, 300.0f});
    buttons.GetComponent<Engine::ScreenElement>()->SetReceivesPointer(false);
    // Under the menu's own buttons: continue sits at 200 when there is something to continue.
    float y = menu->LastScene().empty() ? 200.0f : 290.0f;
    auto self = GetRefAs<PauseMenu>();
    Widgets::Button(buttons, "Settings", {{60.0f, y}, {300.0f, 70.0f}},
                    Text("Settings", "Настройки"), [self] {
                        if (auto* m = self.Get()) m->ShowSettings();
                    });
    if (Engine::Application::CanQuit())
        Widgets::Button(buttons, "Quit", {{60.0f, y + 90.0f}, {300.0f, 70.0f}},
                        Text("Quit", "Выйти"), [] { Engine::Application::RequestQuit(); });
    _menuButtons = buttons.GetRef();
}

void PauseMenu::OnUpdate() {
    Engine::World& world = GetWorld();
    Widgets::FitLayers(GetSceneObject());
    AddMainMenuButtons();
    const bool played = InPlayedLevel();
    SettingsScreen* settings = _settings.Get();
    if (Engine::SceneObject* button = _pauseButton.Get())
        button->SetActive(played && !_open && !(settings && settings->IsOpen()));
    auto* input = world.FindSystem<Engine::InputSystem>();
    if (!input) return;
    // A key wait takes every key but Escape itself, even one now bound to pausing.
    if (settings && settings->WaitingForKey()) {
        if (input->PressedKey() == Engine::KeyCode::Escape) settings->Back();
        return;
    }
    if (!input->MenuKeyDown(Engine::KeyCode::Escape)) return;
    if (settings && settings->IsOpen())
        settings->Back();
    else if (_open)
        Close();
    else
        Open();
}

}  // namespace Game::MainMenu
