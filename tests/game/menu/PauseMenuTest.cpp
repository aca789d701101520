// Playing comfortably: menus that take the first click, the pause menu, settings that stick, key
// bindings and game controllers, all driven by synthetic SDL events through the real event pump
// and the app's glue into the shipped levels.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/PlatformInput.h"
#include "core/Language.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/input/TouchPad.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/EventPump.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/settings/Settings.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/GameComponents.h"
#include "game/character/OrbitingCamera.h"
#include "game/menu/GameSettings.h"
#include "game/menu/LoadingLine.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MenuNavigator.h"
#include "game/menu/MenuWidgets.h"
#include "game/menu/PauseMenu.h"
#include "game/menu/SettingsScreen.h"
#include "game/menu/UIButton.h"
#include "game/story/Subtitles.h"
#include "tests/engine/settings/TempDir.h"

namespace {

constexpr int Width = 1280, Height = 720;
using Game::MainMenu::PauseMenu;

// The game's levels and the demo rooms of the tests side by side.
class GameAndDemoLevels : public Engine::LevelSource {
public:
    // Both loaders share one component registry and one asset cache, so a demo room can use the
    // same component types and loaded assets as a level of the game.
    explicit GameAndDemoLevels(Engine::ComponentRegistry& registry, Engine::AssetCache& assets)
        : _game(registry, DUSKROOM_SOURCE_DIR "/levels"),
          _demo(registry, DUSKROOM_FIXTURES_DIR "/levels/demo") {
        _game.SetAssets(&assets);
        _demo.SetAssets(&assets);
    }
    Result Build(Engine::World& world, const std::string& name) override {
        // The demo rooms are asked first, so if both folders held a level of the same name, the
        // demo room would be built.
        return _demo.HasLevel(name) ? _demo.Build(world, name) : _game.Build(world, name);
    }
    bool HasLevel(const std::string& name) const override {
        return _demo.HasLevel(name) || _game.HasLevel(name);
    }

private:
    Engine::LevelLoader _game, _demo;
};

// One run of the game on the levels of the repository, with its settings in `folder`.
class GameRun {
public:
    // A screen of `dotsPerInch` (0: the platform's default).
    GameRun(const std::string& level, const std::string& folder, float dotsPerInch = 0.0f)
        : _settings(Engine::Settings::PathIn(folder)) {
        // Set before the screen size and the level, so that whatever is laid out from the density
        // sees the requested value from the start. A value of 0 leaves the glue's own default in
        // place.
        if (dotsPerInch > 0.0f) glue.dotsPerInch = dotsPerInch;
        // Component types and asset kinds have to be registered before the first level is loaded,
        // because the loader creates both from what the level text names.
        Engine::RegisterEngineComponents(_registry);
        Game::RegisterComponents(_registry);
        Engine::AudioClip::RegisterKind(_assets);
        Game::RegisterAssetKinds(_assets);
        Engine::RenderAssets::SetRoot(DUSKROOM_SOURCE_DIR "/assets");
        Core::Language::Switch(false);  // the menus' texts as the tests spell them
        for (Engine::WorldSystem* s : Systems()) world.AddSystem(s);
        world.SetLevelSource(&_levels);
        // Counts quit requests instead of ending the test process. The handler captures this
        // object, so the destructor has to clear it again.
        Engine::Application::SetQuitHandler([this] { ++quits; }, true);
        pump.SetWindowSize({Width, Height}, {Width, Height});
        glue.SetScreen(Width, Height);
        glue.setPointerLock = [this](bool locked) { lockCalls.push_back(locked); };
        // Registered before the load below, so the glue is told about the first level just as it
        // is about later ones.
        world.levelLoaded.push_back([this](const std::string&) { glue.LevelChanged(); });
        // A constructor cannot use the ASSERT macros, which return from the function they are in.
        // The exception ends the test instead, and the framework reports it as a failure.
        if (world.LoadLevelNow(level) != "") throw std::runtime_error("cannot load " + level);
        Steps(5);
    }
    ~GameRun() {
        auto systems = Systems();
        // Systems leave in the reverse of the order in which they were added, while the world and
        // the systems themselves are all still alive.
        for (auto it = systems.rbegin(); it != systems.rend(); ++it) world.RemoveSystem(*it);
        Engine::Application::SetQuitHandler(nullptr, false);
    }

    void Step() {
        // Events are pumped before the world steps, so input pushed before this call is already
        // visible to components in the same frame.
        pump.Pump(glue);
        world.Step(1.0 / 60.0);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }

    // SDL's queue belongs to the process and not to a run, which is why these helpers can be
    // static. SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
    // negative value on error.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Only queues the event; the game sees it in the next Step(). A key stays held until the
    // matching call with `down` false.
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    // Press and release fall into separate frames, so the key is held for one whole frame and its
    // release is seen in the next.
    void Tap(SDL_Keycode key) {
        Key(key, true);
        Step();
        Key(key, false);
        Step();
    }
    // A left click at window pixels (top-left origin), as SDL reports the mouse.
    void Click(glm::vec2 at) {
        // Unlike Tap(), press and release are both queued before the first step, so a click that
        // begins and ends within one frame has to work. The second frame gives its effects time to
        // show.
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
            Push(e);
        }
        Steps(2);
    }
    // The middle of an element in window pixels.
    static glm::vec2 MiddleOf(const Engine::SceneObject& object) {
        auto* element = object.GetComponent<Engine::ScreenElement>();
        glm::vec2 middle = element->ScreenPosition() + element->Size() * 0.5f;
        // Elements are measured in canvas units and SDL in window pixels, so the result is
        // multiplied by the canvas scale. A click aimed without it would miss wherever the scale
        // is not 1.
        return middle * Engine::UiCanvas::Scale();
    }
    void ClickOn(const Engine::Component& widget) { Click(MiddleOf(widget.GetSceneObject())); }
    // Clicks a slider at `fraction` of its width.
    void ClickSlider(const Engine::Slider& slider, float fraction) {
        auto* element = slider.GetSceneObject().GetComponent<Engine::ScreenElement>();
        // The fraction applies to the width only; the click is at half the height. A slider 200
        // units wide at x = 100, clicked at 0.25, is hit at x = 150 before scaling.
        glm::vec2 at = element->ScreenPosition() + element->Size() * glm::vec2(fraction, 0.5f);
        Click(at * Engine::UiCanvas::Scale());
    }
    Engine::SceneObject& Object(const std::string& path) {
        Engine::SceneObject* o = world.Find(path);
        // The function returns a reference and so cannot use ASSERT. Throwing names the missing
        // path and ends the test before anything is dereferenced.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    glm::vec3 PlayerAt() { return Object("Player").GetTransform().Position(); }
    float Walked(glm::vec3 from) {
        glm::vec3 d = PlayerAt() - from;
        // The height is left out, so a player who settles on the floor or drops a little does not
        // count as having walked.
        return glm::length(glm::vec2(d.x, d.z));
    }
    // Holds the key for 30 frames, half a second of game time, then releases it and lets the
    // player come to rest for five more. The distance includes that run-out.
    float WalkWith(SDL_Keycode key, int frames = 30) {
        glm::vec3 start = PlayerAt();
        Key(key, true);
        Steps(frames);
        Key(key, false);
        Steps(5);
        return Walked(start);
    }

    PauseMenu& Menu() {
        if (!PauseMenu::Instance()) throw std::runtime_error("no pause menu");
        return *PauseMenu::Instance();
    }
    Game::MainMenu::SettingsScreen& Settings() { return *Menu().Settings(); }
    UIButton& PauseButton(const std::string& name) {
        // The name alone is not enough: "Settings" is also a button of the main menu, below
        // "SettingsAndQuit". The parent's name "Box" picks out the pause menu's own.
        for (auto* button : world.FindComponents<UIButton>())
            if (button->GetSceneObject().Name() == name && button->GetSceneObject().Parent() &&
                button->GetSceneObject().Parent()->Name() == "Box")
                return *button;
        throw std::runtime_error("no pause menu button " + name);
    }

    int quits = 0;
    std::vector<bool> lockCalls;

private:
    // The one list used for adding and, reversed, for removing. A system left out here would be
    // neither stepped with the world nor taken out of it.
    std::vector<Engine::WorldSystem*> Systems() {
        return {&input, &physics, &audio, &pointer, &render};
    }

    // The settings, registry, assets and level source are declared ahead of the world, so they are
    // built before it and destroyed after it. The scope makes `_settings` the game's store for as
    // long as this run lives.
    Engine::Settings _settings;
    Game::GameSettings::Scope _scope{&_settings};
    Engine::ComponentRegistry _registry;
    Engine::AssetCache _assets{DUSKROOM_SOURCE_DIR "/assets"};
    GameAndDemoLevels _levels{_registry, _assets};

public:
    Engine::World world;
    Engine::InputSystem input;
    Engine::PhysicsWorld physics;
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};
    Engine::UiPointerSystem pointer;
    Engine::NullRenderBackend backend{{Width, Height}};
    Engine::RenderSystem render{backend};
    Engine::EventPump pump;
    // Built from references to the world, the input system and the pointer system, so it has to be
    // declared after all three.
    App::PlatformInput glue{world, input, pointer};
};

// A virtual game controller, plugged in while it lives. SDL drops controller input while it has
// windows and none has the focus (another test's offscreen window may still be open in this
// process), as a game in the background should; the test's controller speaks to an unfocused game
// on purpose.
class TestPad {
public:
    TestPad() {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc desc{};
        // SDL checks this field to know the layout of the description and refuses to attach a
        // device without it.
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        _device = SDL_JoystickAttachVirtualEx(&desc);
        // The device has to be opened before its axes and buttons can be set. If attaching or
        // opening fails, `_stick` stays null, Plugged() is false and SDL_GetError() holds the
        // reason.
        if (_device >= 0) _stick = SDL_JoystickOpen(_device);
    }
    ~TestPad() { Unplug(); }
    // A copy would close and detach the same device a second time from its own destructor.
    TestPad(const TestPad&) = delete;
    TestPad& operator=(const TestPad&) = delete;

    bool Plugged() const { return _stick != nullptr; }
    void SetAxis(SDL_GameControllerAxis axis, Sint16 value) {
        // Changes only the state of the virtual device. The game learns of it when the next Step()
        // pumps SDL, and the value stays until it is set again.
        SDL_JoystickSetVirtualAxis(_stick, axis, value);
    }
    // Down for one frame, then up and two frames to settle.
    void Press(GameRun& run, SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(_stick, button, 1);
        run.Step();
        SDL_JoystickSetVirtualButton(_stick, button, 0);
        run.Steps(2);
    }
    void Unplug() {
        // The open handle is closed before the device goes. Resetting both members makes a second
        // call harmless, which is needed because tests unplug the pad by hand and the destructor
        // calls this again.
        if (_stick) SDL_JoystickClose(_stick);
        if (_device >= 0) SDL_JoystickDetachVirtual(_device);
        _stick = nullptr;
        _device = -1;
    }

private:
    int _device = -1;
    SDL_Joystick* _stick = nullptr;
};

// The folder lives as long as one test. Several runs within a test therefore share their stored
// settings like restarts of one game, while separate tests start with none.
class Comfort : public testing::Test {
protected:
    std::string Folder() const { return _folder.Path().string(); }

private:
    SettingsTest::TempDir _folder;
};

}  // namespace

TEST_F(Comfort, TheFirstClickOnAMainMenuButtonWorksAndThePointerStaysFree) {
    GameRun run("MainMenu", Folder());
    // With the five frames of the constructor this is 75 / 60 = 1.25 seconds, safely past the
    // first one.
    run.Steps(70);  // the menu takes no input in its first second
    Engine::SceneObject& panel = run.Object("Overlay/Panel");
    auto* settings = panel.GetComponentInChildren<UIButton>();
    ASSERT_NE(settings, nullptr);
    UIButton* settingsButton = nullptr;
    UIButton* quitButton = nullptr;
    // Both buttons sit under one parent, "SettingsAndQuit". The conditional chooses which of the
    // two variables to assign, so any button there that is not named "Settings" is taken as Quit.
    for (auto* button : run.world.FindComponents<UIButton>()) {
        const Engine::SceneObject* parent = button->GetSceneObject().Parent();
        if (!parent || parent->Name() != "SettingsAndQuit") continue;
        (button->GetSceneObject().Name() == "Settings" ? settingsButton : quitButton) = button;
    }
    ASSERT_NE(settingsButton, nullptr) << "the main menu offers the settings";
    ASSERT_NE(quitButton, nullptr) << "and, on desktop, Quit";

    // This is pixel (1152, 72), near the top right corner, away from the two buttons used below.
    run.Click({Width * 0.9f, Height * 0.1f});
    EXPECT_TRUE(run.lockCalls.empty()) << "a click in a menu never locks the pointer";
    run.ClickOn(*settingsButton);
    EXPECT_TRUE(run.Settings().IsOpen()) << "the first click on the button opened the settings";
    run.Tap(SDLK_ESCAPE);
    EXPECT_FALSE(run.Settings().IsOpen()) << "Escape goes back";
    EXPECT_FALSE(run.Menu().IsOpen()) << "a menu level has nothing to pause";
    run.ClickOn(*quitButton);
    EXPECT_EQ(run.quits, 1);
    EXPECT_TRUE(run.lockCalls.empty());
}

TEST_F(Comfort, EscapeStopsTimeHoldsSoundAndInputAndResumeGoesOn) {
    GameRun run("Sandbox", Folder());
    run.Click({Width * 0.5f, Height * 0.3f});
    ASSERT_TRUE(run.glue.PointerLocked())
        << "a played level locks the pointer on the first click into the scene";

    run.Tap(SDLK_ESCAPE);
    ASSERT_TRUE(run.Menu().IsOpen());
    EXPECT_FALSE(run.glue.PointerLocked()) << "the pointer is free in the pause menu";
    EXPECT_TRUE(run.audio.Paused());
    // Both clocks are read only once the menu is open, and the walk attempt below then runs 35
    // more frames. If either moved during the pause, the exact comparisons would show it.
    double time = run.world.Clock().Time();
    int64_t mixed = run.audio.RenderedFrames();
    EXPECT_LT(run.WalkWith(SDLK_w), 0.01f) << "components read no input while paused";
    EXPECT_EQ(run.world.Clock().Time(), time) << "time stands still";
    EXPECT_EQ(run.audio.RenderedFrames(), mixed) << "and so does the sound";
    run.Click({Width * 0.5f, Height * 0.05f});
    EXPECT_FALSE(run.glue.PointerLocked()) << "a click beside the menu's buttons does not lock";

    run.ClickOn(run.PauseButton("Resume"));
    EXPECT_FALSE(run.Menu().IsOpen());
    EXPECT_FALSE(run.audio.Paused());
    EXPECT_GT(run.WalkWith(SDLK_w), 0.3f) << "W walks again";
    EXPECT_GT(run.world.Clock().Time(), time);
    EXPECT_GT(run.audio.RenderedFrames(), mixed);

    // The menu's way back to the main menu.
    run.Tap(SDLK_ESCAPE);
    run.ClickOn(run.PauseButton("MainMenu"));
    run.Steps(2);
    EXPECT_EQ(run.world.ActiveLevelName(), "MainMenu");
    // Leaving through the main menu skips Resume, so this path has to undo the pause itself. A
    // time scale left at 0 or blocked input would leave the main menu frozen.
    EXPECT_EQ(run.world.Clock().TimeScale(), 1.0f);
    EXPECT_FALSE(run.input.Blocked());
}

TEST_F(Comfort, ChangedSettingsSurviveARestartOfTheGame) {
    {
        // The inner scope ends the first run before the second begins. Both use the same settings
        // folder, so whatever the second one knows has gone through the stored file.
        GameRun run("Sandbox", Folder());
        run.Tap(SDLK_ESCAPE);
        run.ClickOn(run.PauseButton("Settings"));
        ASSERT_TRUE(run.Settings().IsOpen());
        run.ClickOn(*run.Settings().FindButton("InvertLook"));
        run.ClickSlider(*run.Settings().FindSlider("Volume"), 0.25f);
        run.ClickSlider(*run.Settings().FindSlider("MusicVolume"), 0.5f);
        run.ClickSlider(*run.Settings().FindSlider("MouseLook"), 0.5f);
        run.ClickOn(*run.Settings().FindButton("SubtitleSize"));  // medium -> large
        EXPECT_TRUE(run.input.GetLookScale().invertY) << "applied at once";
        // The tolerance is needed because a click lands on a whole pixel: Click() cuts its
        // position down to integers, so the slider ends close to 0.25 but not exactly on it.
        EXPECT_NEAR(run.audio.MasterVolume(), 0.25f, 0.02f);
        EXPECT_NEAR(run.audio.Volume(Engine::AudioCategory::Music), 0.5f, 0.02f);
        // The voice volume was never touched, so changing the music must not have spilled over
        // into another category.
        EXPECT_EQ(run.audio.Volume(Engine::AudioCategory::Voice), 1.0f);
    }
    GameRun again("Sandbox", Folder());
    const auto& s = again.Menu().Current();
    EXPECT_TRUE(s.invertLook);
    EXPECT_NEAR(s.volumes[Game::MainMenu::PlayerSettings::Master], 0.25f, 0.02f);
    EXPECT_NEAR(s.volumes[Game::MainMenu::PlayerSettings::Music], 0.5f, 0.02f);
    // The look slider runs between these two limits, so a click at half its width should store
    // their average.
    float middle = (Game::MainMenu::PlayerSettings::MinMouseLook +
                    Game::MainMenu::PlayerSettings::MaxMouseLook) /
                   2;
    EXPECT_NEAR(s.mouseLook, middle, 0.02f);
    EXPECT_EQ(s.subtitleSize, Game::MainMenu::PlayerSettings::Large);
    EXPECT_TRUE(again.input.GetLookScale().invertY) << "and applied as the game starts";
    EXPECT_NEAR(again.audio.MasterVolume(), 0.25f, 0.02f);
    EXPECT_NEAR(again.audio.Volume(Engine::AudioCategory::Music), 0.5f, 0.02f);
}

TEST_F(Comfort, TheResolutionSettingSizesThe3DImageAtOnceAndAfterARestartUnlessTheRunHoldsOne) {
    const glm::ivec2 full(Width, Height);
    {
        GameRun run("Sandbox", Folder());
        run.Step();
        EXPECT_EQ(run.backend.LastSceneSize(), full);
        run.Tap(SDLK_ESCAPE);
        run.ClickOn(run.PauseButton("Settings"));
        UIButton& resolution = *run.Settings().FindButton("Resolution");
        // Each click offers the next size down, and round again; each applies from the next frame.
        for (glm::ivec2 expected : {glm::ivec2(960, 540), glm::ivec2(640, 360), full,
                                    glm::ivec2(960, 540), glm::ivec2(640, 360)}) {
            run.ClickOn(resolution);
            run.Step();
            EXPECT_EQ(run.backend.LastSceneSize(), expected);
        }
        EXPECT_EQ(Game::MainMenu::Widgets::ButtonText(resolution), "50 %");
    }
    {
        GameRun again("Sandbox", Folder());
        again.Step();
        EXPECT_EQ(again.Menu().Current().renderScale, 0.5f);
        EXPECT_EQ(again.backend.LastSceneSize(), glm::ivec2(640, 360)) << "restored and applied";
    }
    // A scale the run holds (the command line's) stands over the stored one and over new choices.
    GameRun held("Sandbox", Folder());
    // The store still holds the 50 percent of the runs above, so a 3D image at full size here can
    // only come from a held scale that outranks it.
    held.render.HoldRenderScale(1.0f);
    // Applies the current settings once more with the hold in place, just as a change of any
    // setting would.
    held.Menu().Change(held.Menu().Current());
    held.Tap(SDLK_ESCAPE);
    held.ClickOn(held.PauseButton("Settings"));
    held.ClickOn(*held.Settings().FindButton("Resolution"));
    held.Step();
    EXPECT_EQ(held.backend.LastSceneSize(), full);
}

TEST_F(Comfort, AReboundKeyWalksTheDefaultKeyNoLongerDoesAndTheArrowsAlwaysDo) {
    GameRun run("Sandbox", Folder());
    run.Tap(SDLK_ESCAPE);
    run.ClickOn(run.PauseButton("Settings"));
    run.ClickOn(*run.Settings().FindButton("Key0"));  // walk forward
    ASSERT_TRUE(run.Settings().WaitingForKey());
    run.Tap(SDLK_F12);
    EXPECT_TRUE(run.Settings().WaitingForKey()) << "F12 cannot be bound";
    run.Tap(SDLK_i);
    EXPECT_FALSE(run.Settings().WaitingForKey());
    EXPECT_EQ(Game::MainMenu::Widgets::ButtonText(*run.Settings().FindButton("Key0")), "I");
    run.Tap(SDLK_ESCAPE);  // back to the pause menu
    run.Tap(SDLK_ESCAPE);  // and on playing
    ASSERT_FALSE(run.Menu().IsOpen());

    EXPECT_GT(run.WalkWith(SDLK_i), 0.3f) << "I walks forward";
    // Half a second of real walking covers more than 0.3, so a limit of 0.01 tells standing still
    // from walking without asking for an exact zero.
    EXPECT_LT(run.WalkWith(SDLK_w), 0.01f) << "W, given away, does nothing";
    EXPECT_GT(run.WalkWith(SDLK_UP), 0.3f) << "the arrows always walk";

    // Reset brings W back.
    run.Tap(SDLK_ESCAPE);
    // The pause menu was closed above, so the way back to the key bindings leads through Escape
    // and Settings once more.
    run.ClickOn(run.PauseButton("Settings"));
    run.ClickOn(*run.Settings().FindButton("ResetKeys"));
    run.Tap(SDLK_ESCAPE);
    run.Tap(SDLK_ESCAPE);
    EXPECT_GT(run.WalkWith(SDLK_w), 0.3f);
}

TEST_F(Comfort, AGameControllerPluggedInWhilePlayingWalksLooksUsesAndPauses) {
    GameRun run("Sandbox", Folder());
    // Created after the run has started, so the controller arrives as a device event in the middle
    // of play and is not found at startup.
    TestPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    run.Steps(2);
    EXPECT_EQ(run.pump.ControllerCount(), 1u) << "plugged in while playing";

    auto* camera = run.Object("Eye").GetComponent<Game::Character::OrbitingCamera>();
    glm::vec3 start = run.PlayerAt();
    float yaw = camera->yRot;
    // SDL's stick axes run from -32768 to 32767 with negative Y pointing up, so this is the stick
    // pushed fully forward.
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed forward
    pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    run.Steps(30);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    run.Steps(5);
    EXPECT_GT(run.Walked(start), 0.3f) << "the left stick walks";
    EXPECT_GT(camera->yRot, yaw + 20.0f) << "the right stick looks";

    // The south button is the use key: the note on the table is read.
    run.Object("Player").GetTransform().SetPosition({1.3f, 0.02f, 0.9f});
    camera->yRot = 0.0f;
    camera->xRot = 45.0f;
    run.Steps(3);
    auto press = [&](SDL_GameControllerButton button) { pad.Press(run, button); };
    press(SDL_CONTROLLER_BUTTON_A);
    auto* notice = run.Object("Overlay/Notice").GetComponent<Game::Story::Subtitles>();
    EXPECT_TRUE(notice->CurrentText().has_value()) << "the south button used the note";

    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(run.Menu().IsOpen()) << "Start pauses";
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(run.Menu().IsOpen()) << "and resumes";

    // Unplugged with the stick held: nothing stays held.
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    // Three frames with the stick held, so the player is really walking when the controller goes.
    // The stick is never centred by the test: only the removal can end the walk.
    run.Steps(3);
    pad.Unplug();
    run.Steps(3);
    EXPECT_EQ(run.pump.ControllerCount(), 0u);
    // Measured from after the unplugging has been processed, so the steps taken before it do not
    // count.
    glm::vec3 still = run.PlayerAt();
    run.Steps(20);
    EXPECT_LT(run.Walked(still), 0.01f) << "a controller pulled out mid-walk stops the walk";
}

TEST_F(Comfort, ALevelLoadNotKnownToBeQuickShowsTheLoadingLineInTheFrameBeforeIt) {
    GameRun run("Sandbox", Folder());
    Game::MainMenu::LoadingLine* line = run.world.FindComponent<Game::MainMenu::LoadingLine>();
    ASSERT_NE(line, nullptr) << "every level has the line, on the kept object";
    std::vector<bool> shownAtRequest;
    // Looks at the line at the moment the world announces the request, which is when it has to be
    // visible already. Entries are added in the order of the loads, so index 2 is the second visit
    // to "UsingThings".
    run.world.levelRequested.push_back(
        [&](const std::string&) { shownAtRequest.push_back(line->Showing()); });
    EXPECT_FALSE(line->Showing());

    // Real time and not the world's clock: a slow load takes no game time, as each step advances
    // the world by the same 1/60 second.
    auto started = std::chrono::steady_clock::now();
    run.world.LoadLevel("UsingThings");
    run.Step();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(run.world.ActiveLevelName(), "UsingThings");
    EXPECT_FALSE(line->Showing()) << "gone once the level is there";

    run.world.LoadLevel("Sandbox");
    run.Step();
    run.world.LoadLevel("UsingThings");
    run.Step();
    ASSERT_EQ(shownAtRequest.size(), 3u);
    EXPECT_TRUE(shownAtRequest[0]) << "a level not loaded before may be slow";
    // The second load of the same level is judged by the first (a whole frame bounds it here).
    if (took < Game::MainMenu::LoadingLine::SlowSeconds * 0.5) {
        EXPECT_FALSE(shownAtRequest[2]);
    }
    if (took > Game::MainMenu::LoadingLine::SlowSeconds * 2) {
        EXPECT_TRUE(shownAtRequest[2]);
    }
}

TEST_F(Comfort, TheVeryFirstLoadShowsTheLoadingLineUntilTheLevelIsThere) {
    GameRun run("Sandbox", Folder());
    // As the app does before its first level: a line of its own, held through one drawn frame.
    Engine::SceneObject& first = run.world.CreateObject("FirstLoading");
    auto& line = first.AddComponent<Game::MainMenu::LoadingLine>();
    line.ShowUntilLoaded();
    run.Steps(2);
    EXPECT_TRUE(line.Showing()) << "held while no load is pending";
    // The load destroys the object, so `first` and `line` must not be touched after it. The
    // reference object can still be asked and then gives null.
    auto kept = first.GetRef();
    ASSERT_EQ(run.world.LoadLevelNow("UsingThings"), "");
    EXPECT_EQ(kept.Get(), nullptr) << "the line's object goes with the level it waited for";
}

namespace {

Engine::SceneObject* Focused(GameRun& run) {
    // Returns from the first navigator found, so the loop never gets to a second. The result is
    // null when there is no navigator and also when nothing is highlighted.
    for (auto* navigator : run.world.FindComponents<Game::MainMenu::MenuNavigator>())
        return navigator->Focused();
    return nullptr;
}

// Steps the highlight down until it rests on an object `pick` accepts; false after a full round.
template <class Pick>
bool TapDownTo(GameRun& run, Pick pick) {
    for (int i = 0; i < 40; ++i) {
        // Checked before each key press, so an object that is already highlighted is accepted
        // without moving. With no highlight yet, the first press only brings it up. The limit of
        // 40 stops a search for something the menu does not contain.
        if (Engine::SceneObject* focused = Focused(run); focused && pick(*focused)) return true;
        run.Tap(SDLK_DOWN);
    }
    return false;
}

}  // namespace

TEST_F(Comfort, TheArrowKeysWalkAMenuAndReturnPressesWhatIsHighlighted) {
    GameRun run("MainMenu", Folder());
    run.Steps(70);
    EXPECT_EQ(Focused(run), nullptr) << "no highlight until a key asks for it";
    run.Tap(SDLK_DOWN);
    Engine::SceneObject* first = Focused(run);
    ASSERT_NE(first, nullptr) << "the first arrow shows the highlight";
    auto* navigator = run.world.FindComponent<Game::MainMenu::MenuNavigator>();
    ASSERT_TRUE(navigator->Highlight()->ActiveInHierarchy());

    // The parent is checked along with the name, since other objects can be called "Settings" too.
    ASSERT_TRUE(TapDownTo(run, [](const Engine::SceneObject& o) {
        return o.Name() == "Settings" && o.Parent() && o.Parent()->Name() == "SettingsAndQuit";
    }));
    EXPECT_FALSE(run.Settings().IsOpen());
    run.Tap(SDLK_RETURN);
    ASSERT_TRUE(run.Settings().IsOpen()) << "Return pressed the highlighted button";

    // On the settings screen the highlight starts again at its top; a slider moves sideways.
    ASSERT_TRUE(TapDownTo(run, [](const Engine::SceneObject& o) {
        return o.GetComponent<Engine::Slider>() != nullptr;
    }));
    Engine::Slider& slider = *Focused(run)->GetComponent<Engine::Slider>();
    float before = slider.Value();
    // Moves away from the upper end when the slider is already there, because a step to the right
    // would then change nothing. From any other value it goes right.
    run.Tap(before < slider.MaxValue() ? SDLK_RIGHT : SDLK_LEFT);
    // One key press is a twentieth of the slider's range: on a slider from 0 to 1 that is 0.05.
    // The absolute value makes the check fit both directions.
    EXPECT_NEAR(std::abs(slider.Value() - before), (slider.MaxValue() - slider.MinValue()) / 20.0f,
                1e-3f);
    EXPECT_EQ(Focused(run), &slider.GetSceneObject()) << "sideways on a slider stays on it";

    run.Tap(SDLK_ESCAPE);
    EXPECT_FALSE(run.Settings().IsOpen());

    // The pointer takes over: the highlight goes.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 40;
    motion.motion.y = 40;
    GameRun::Push(motion);
    run.Steps(2);
    EXPECT_EQ(Focused(run), nullptr);
    EXPECT_FALSE(navigator->Highlight()->ActiveInHierarchy());
}

TEST_F(Comfort, AControllerWalksThePauseMenuAndItsSouthButtonPresses) {
    GameRun run("Sandbox", Folder());
    TestPad pad;
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    run.Steps(2);
    auto press = [&](SDL_GameControllerButton button) { pad.Press(run, button); };

    run.Steps(3);
    EXPECT_EQ(Focused(run), nullptr) << "while playing, the d-pad is no menu's";
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(run.Menu().IsOpen());
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_NE(Focused(run), nullptr);
    EXPECT_EQ(Focused(run)->Name(), "Resume") << "the menu's top button first";

    // The stick steps once as it leaves the centre, not every frame it is held.
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // down
    // The stick is held for three frames but may move the highlight only once, from "Resume" to
    // "Settings". If each frame counted as a step, it would end further down.
    run.Steps(3);
    // The stick has to come back to the centre before a new push can count as another step.
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    run.Steps(2);
    ASSERT_NE(Focused(run), nullptr);
    EXPECT_EQ(Focused(run)->Name(), "Settings");

    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(run.Settings().IsOpen()) << "the south button pressed Settings";
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(run.Settings().IsOpen()) << "Start goes back";
    EXPECT_TRUE(run.Menu().IsOpen());
    // Where the highlight stands after leaving the settings is not assumed; the search goes down
    // until it meets "Resume". It uses the keyboard, so both devices drive the same highlight.
    ASSERT_TRUE(TapDownTo(run, [](const Engine::SceneObject& o) { return o.Name() == "Resume"; }));
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(run.Menu().IsOpen()) << "Resume, by controller";
    // Unplugged while the run can still step, so the removal is handled by this run's pump and not
    // left in SDL's queue for a later test.
    pad.Unplug();
    run.Steps(2);
}

TEST_F(Comfort, TouchControlsAreAThumbWideAndApartOnScreensOfEveryDensity) {
    for (float dpi : {96.0f, 160.0f, 320.0f, 480.0f}) {
        SCOPED_TRACE(dpi);
        GameRun run("StartRoom", Folder(), dpi);
        run.Steps(2);
        // The size of one density-independent pixel in canvas units. At 160 dots per inch it is
        // one screen pixel; at 320 it is two, so with a canvas scale of 1 the 48 required below
        // become 96 units.
        const float dp = dpi / 160.0f / Engine::UiCanvas::Scale();
        const glm::vec2 canvas = Engine::UiCanvas::Size();
        struct Rect {
            std::string name;
            glm::vec2 min, max;
        };
        std::vector<Rect> rects;
        for (auto* element : Engine::ScreenElement::InDrawOrder(run.world)) {
            const Engine::SceneObject& o = element->GetSceneObject();
            // Picks what a thumb has to hit: sticks, pads, sliders, on-screen keys and the pause
            // button. The last is known only by its name, so renaming it would drop it from the
            // check unnoticed.
            bool target = o.GetComponent<Engine::Joystick>() ||
                          o.GetComponent<Engine::TouchPad>() || o.GetComponent<Engine::Slider>() ||
                          o.GetComponent<Engine::KeyShortcut>() || o.Name() == "PauseButton";
            if (!target) continue;
            glm::vec2 at = element->ScreenPosition();
            rects.push_back({o.Name(), at, at + element->Size()});
        }
        // Without a minimum count the loops below would pass on an empty list and prove nothing.
        ASSERT_GE(rects.size(), 4u) << "stick, pad, use and the slider";
        for (const Rect& r : rects) {
            EXPECT_GE(r.max.x - r.min.x, 48.0f * dp - 0.01f) << r.name;
            EXPECT_GE(r.max.y - r.min.y, 48.0f * dp - 0.01f) << r.name;
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= canvas.x && r.max.y <= canvas.y)
                << r.name << " stays on the screen";
        }
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rect &a = rects[i], &b = rects[j];
                // Positive when the two are apart along this axis and negative when they overlap.
                // For a from 0 to 100 and b from 120 to 200 it is max(0 - 200, 120 - 100) = 20,
                // whichever of them comes first.
                float gapX = std::max(a.min.x - b.max.x, b.min.x - a.max.x);
                float gapY = std::max(a.min.y - b.max.y, b.min.y - a.max.y);
                // Distance along one axis is enough, so the larger gap decides: controls side by
                // side at the same height have a negative gapY but pass on gapX. The small
                // allowance absorbs rounding.
                EXPECT_GE(std::max(gapX, gapY), 8.0f * dp - 0.01f)
                    << a.name << " and " << b.name << " " << a.min.x << "," << a.min.y << " "
                    << a.max.x << "," << a.max.y << " / " << b.min.x << "," << b.min.y << " "
                    << b.max.x << "," << b.max.y;
            }
    }
}
