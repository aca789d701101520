// The platform's events reach the game: synthetic SDL events (keys, mouse motion, touches) go
// through the event pump and the app's glue into the Sandbox level, and the character walks,
// the camera turns and the use button reads the note.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "app/PlatformInput.h"
#include "core/Language.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/level/AssetCache.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/EventPump.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/GameComponents.h"
#include "game/character/OrbitingCamera.h"
#include "game/interaction/Progress.h"
#include "game/story/Subtitles.h"

namespace {

namespace fs = std::filesystem;
// The window, the glue and the render backend are given this same size, and the pixel positions in
// the tests are worked out for it. Changing it means working them out again.
constexpr int Width = 1280, Height = 720;
// The quotation marks are part of the subtitle, as the tests compare the whole text.
const char* NoteText =
    "\"The cabinet by the east wall is locked. I left the key up on the ledge.\"";

// The game's systems around the Sandbox level, without a window. A test pushes SDL events into the
// real queue, Step pumps them through the glue and advances the world, and the test then reads the
// result from the scene's objects.
class SandboxInput : public testing::Test {
protected:
    void SetUp() override {
        // The subtitles are compared with English text, so the language is set before the level is
        // loaded instead of being left to an earlier test.
        Core::Language::Switch(false);
        // The loader was built on this registry, so the engine's and the game's components have to
        // be in it before LoadLevelNow.
        Engine::RegisterEngineComponents(_registry);
        Game::RegisterComponents(_registry);
        Engine::AudioClip::RegisterKind(_assets);
        Engine::RenderAssets::SetRoot(DUSKROOM_SOURCE_DIR "/assets");
        for (Engine::WorldSystem* s : std::initializer_list<Engine::WorldSystem*>{
                 &_input, &_physics, &_audio, &_pointer, &_render})
            _world.AddSystem(s);
        _loader.SetAssets(&_assets);
        _world.SetLevelSource(&_loader);
        // A fatal failure in SetUp keeps the test's body from running, so no test works on a level
        // that did not load.
        ASSERT_EQ(_world.LoadLevelNow("Sandbox"), "");
        _pump.SetWindowSize({Width, Height}, {Width, Height});
        _glue.SetScreen(Width, Height);
        // Stands in for the window's pointer lock and records each request, so tests can check the
        // number and order of calls.
        _glue.setPointerLock = [this](bool locked) { _lockCalls.push_back(locked); };
        for (int i = 0; i < 5; ++i) Step();  // settle the character on the floor
    }
    void TearDown() override {
        // Taken out in the reverse of the order they were added. The world is declared before the
        // systems and so is destroyed after them; left in, they would be dangling pointers in it
        // by then.
        for (Engine::WorldSystem* s : std::initializer_list<Engine::WorldSystem*>{
                 &_render, &_pointer, &_audio, &_physics, &_input})
            _world.RemoveSystem(s);
    }

    // One frame at 60 per second. The pump comes first, so events pushed before the call already
    // count in this frame's world step.
    void Step() {
        _pump.Pump(_glue);
        _world.Step(1.0 / 60.0);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }

    // SDL copies the event into its queue, so a local one is enough. It returns 1 on success, 0
    // when a filter drops the event and a negative number on an error. The assertion ends only
    // this function; the test itself carries on.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Only the key code and the state are filled in. The scan code and the modifiers stay zero.
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        Push(e);
    }
    // Fractions of the window, from its top-left corner, as the platform reports fingers.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        // y grows downwards, so going from 0.7 to 0.55 is a move up the screen: 0.15 x 720 = 108
        // pixels.
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1.0f;
        Push(e);
    }
    // The absolute position stays in the middle of the window and only the relative motion varies,
    // as with a locked pointer.
    static void MouseMotion(int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = Width / 2;
        e.motion.y = Height / 2;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        Push(e);
    }

    // Throws with the path when there is no such object, so a renamed object is reported by name
    // instead of crashing on a null pointer. Where an object is expected to be gone, call
    // _world.Find directly.
    Engine::SceneObject& Object(const std::string& path) {
        Engine::SceneObject* o = _world.Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Returned by value, so a position kept from before a walk does not change with the player.
    glm::vec3 PlayerAt() { return Object("Player").GetTransform().Position(); }

    // Where the player stands in front of the table, looking down at the note.
    void FaceTheNote() {
        // Placed there directly rather than walked, so the tests of the note do not depend on
        // walking. The three steps afterwards give the use button time to notice what is in view.
        Object("Player").GetTransform().SetPosition({1.3f, 0.02f, 0.9f});
        auto* camera = Object("Eye").GetComponent<Game::Character::OrbitingCamera>();
        camera->yRot = 0.0f;
        camera->xRot = 45.0f;
        Steps(3);
    }

    // The use button's middle as a fraction of the window.
    glm::vec2 UseButtonFraction() {
        // Works from canvas units to window pixels to a fraction. At a scale of 2/3, a middle at
        // (270, 810) canvas units is (180, 540) pixels, and divided by 1280 x 720 that is about
        // (0.14, 0.75), the form Finger takes.
        auto* element = Object("Overlay/Use").GetComponent<Engine::ScreenElement>();
        glm::vec2 middle = element->ScreenPosition() + element->Size() * 0.5f;
        return middle * Engine::UiCanvas::Scale() / glm::vec2(Width, Height);
    }

    Core::Model::Progress _progress;
    // The order of these members matters: the loader is built from the registry, the render system
    // from its backend and the glue from the world, the input and the pointer system, so each has
    // to come after what it is given.
    Engine::World _world;
    Engine::ComponentRegistry _registry;
    Engine::AssetCache _assets{DUSKROOM_SOURCE_DIR "/assets"};
    Engine::LevelLoader _loader{_registry, DUSKROOM_FIXTURES_DIR "/levels/demo"};
    Engine::InputSystem _input;
    Engine::PhysicsWorld _physics;
    Engine::AudioSystem _audio{Engine::AudioSystem::Output::Loopback};
    Engine::UiPointerSystem _pointer;
    Engine::NullRenderBackend _backend{{Width, Height}};
    Engine::RenderSystem _render{_backend};
    Engine::EventPump _pump;
    App::PlatformInput _glue{_world, _input, _pointer};
    std::vector<bool> _lockCalls;
};

}  // namespace

TEST_F(SandboxInput, WalkingByKeysAndByTouchMovesTheCharacter) {
    glm::vec3 start = PlayerAt();
    Key(SDLK_w, true);
    // 40 steps are two thirds of a second, so the 0.8 asked for below means at least 1.2 units a
    // second.
    Steps(40);
    Key(SDLK_w, false);
    // Gives the character time to come to rest before its position is taken as the point to
    // measure from.
    Steps(10);
    glm::vec3 walked = PlayerAt();
    // Measured along the floor only, so a small change in height does not count as walking.
    EXPECT_GT(glm::length(glm::vec2(walked.x - start.x, walked.z - start.z)), 0.8f) << "W walks";
    Steps(10);
    EXPECT_NEAR(glm::length(PlayerAt() - walked), 0.0f, 0.02f) << "and releasing it stops";

    // A thumb on the left half drags the joystick forward (up on the screen).
    Finger(SDL_FINGERDOWN, 7, 0.2f, 0.7f);
    // A step between touching and dragging, so the finger is down at its starting point before it
    // moves.
    Step();
    Finger(SDL_FINGERMOTION, 7, 0.2f, 0.55f);
    Steps(30);
    auto* stick = Object("Controls/Stick").GetComponent<Engine::Joystick>();
    EXPECT_GT(stick->Axis().y, 0.5f);
    EXPECT_GT(glm::length(PlayerAt() - walked), 0.5f) << "the stick walks";
    Finger(SDL_FINGERUP, 7, 0.2f, 0.55f);
    Step();
    // Compared exactly: lifting the finger has to bring the stick back to the centre, not just
    // near it.
    EXPECT_EQ(stick->Axis(), glm::vec2(0.0f));
}

TEST_F(SandboxInput, MouseMotionTurnsTheCameraOnlyWhileThePointerIsLocked) {
    auto* camera = Object("Eye").GetComponent<Game::Character::OrbitingCamera>();
    float before = camera->yRot;
    MouseMotion(40, 0);
    Steps(2);
    EXPECT_FLOAT_EQ(camera->yRot, before) << "an unlocked pointer just moves over the window";

    // Locked through the glue itself, so this test does not depend on where a click would land.
    _glue.SetPointerLocked(true);
    for (int i = 0; i < 5; ++i) {
        MouseMotion(40, 0);
        Step();
    }
    EXPECT_GT(camera->yRot, before + 1.0f) << "moving right turns right";
    // Escape must give the pointer back. The recorded calls then have to be exactly one lock and
    // one unlock, so a repeated request fails as well.
    Key(SDLK_ESCAPE, true);
    Step();
    EXPECT_FALSE(_glue.PointerLocked());
    EXPECT_EQ(_lockCalls, (std::vector<bool>{true, false}));
}

TEST_F(SandboxInput, TappingTheUseButtonOrPressingEReadsTheNote) {
    auto& use = Object("Overlay/Use");
    // Checked before the player is moved, so the button seen later is known to come from facing
    // the note.
    EXPECT_FALSE(use.ActiveSelf()) << "nothing to use from the door";
    FaceTheNote();
    ASSERT_TRUE(use.ActiveSelf()) << "the note is in view, so the use button shows";

    auto* subtitles = Object("Overlay/Notice").GetComponent<Game::Story::Subtitles>();
    // Nothing may be showing yet, or the text found after the tap could be an older one.
    ASSERT_FALSE(subtitles->CurrentText().has_value());
    glm::vec2 at = UseButtonFraction();
    Finger(SDL_FINGERDOWN, 3, at.x, at.y);
    // Press and release fall in different frames, as with a real tap.
    Step();
    Finger(SDL_FINGERUP, 3, at.x, at.y);
    Steps(2);
    ASSERT_TRUE(subtitles->CurrentText().has_value()) << "the tap used the note";
    EXPECT_EQ(*subtitles->CurrentText(), NoteText);
    EXPECT_EQ(Object("Controls/Stick").GetComponent<Engine::Joystick>()->Axis(), glm::vec2(0.0f))
        << "a press on the button is not also a thumb on a control";

    // Let the line fade out, then use the note again from the keyboard.
    Steps(60 * 5);
    ASSERT_FALSE(subtitles->CurrentText().has_value());
    Key(SDLK_e, true);
    Step();
    Key(SDLK_e, false);
    Steps(2);
    ASSERT_TRUE(subtitles->CurrentText().has_value()) << "E pressed the use button";
    EXPECT_EQ(*subtitles->CurrentText(), NoteText);
}

TEST_F(SandboxInput, TheMouseDragsTheDrawnJoystickAndAClickElsewhereLocksThePointer) {
    // Sets the absolute position and leaves out the relative one, as these tests point at places
    // in the window.
    auto button = [](bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    };
    // The relative motion stays zero here, so the drag has to follow from the absolute position
    // alone.
    auto move = [](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    };
    // The stick is drawn 300 x 300 canvas units, 120 from the bottom-left corner: its middle is
    // at (180, 540) window pixels on 1280 x 720.
    auto* stick = Object("Controls/Stick").GetComponent<Engine::Joystick>();
    // Moves onto the stick before pressing, as a real mouse would.
    move(180, 540);
    button(true, 180, 540);
    Step();
    // 100 pixels up from the middle of the stick, with the button still held.
    move(180, 440);
    Steps(3);
    EXPECT_GT(stick->Axis().y, 0.5f) << "dragged up: forward";
    // A press on the stick belongs to the stick and must not also lock the pointer, which the
    // click further down does.
    EXPECT_TRUE(_lockCalls.empty());
    button(false, 180, 440);
    Step();
    EXPECT_EQ(stick->Axis(), glm::vec2(0.0f));

    // Both events are queued before one step, so this also covers a click that begins and ends
    // within a single frame.
    button(true, 640, 200);
    button(false, 640, 200);
    Step();
    EXPECT_TRUE(_glue.PointerLocked()) << "a click on the open scene locks the pointer";
}

// Plays the room's small puzzle in order: the locked drawer, the key, then the drawer again. Each
// stage depends on the one before, so the stages cannot be split or swapped.
TEST_F(SandboxInput, TheKeyOpensTheDrawerAndTheDoorSwingsOpen) {
    auto* subtitles = Object("Overlay/Notice").GetComponent<Game::Story::Subtitles>();
    auto* camera = Object("Eye").GetComponent<Game::Character::OrbitingCamera>();
    // Holds the key for one frame, then allows two more for its effect to reach the subtitles.
    auto pressE = [&] {
        Key(SDLK_e, true);
        Step();
        Key(SDLK_e, false);
        Steps(2);
    };
    // Puts the player on the spot and turns the camera, with the angles in degrees. The three
    // steps let the use button catch up with the new view.
    auto lookFrom = [&](glm::vec3 feet, float yaw, float pitch) {
        Object("Player").GetTransform().SetPosition(feet);
        camera->yRot = yaw;
        camera->xRot = pitch;
        Steps(3);
    };
    auto waitForQuiet = [&] {
        // Stops as soon as the line is gone, and after 360 steps, six seconds, at the latest, so a
        // line that stays up cannot hang the test.
        for (int i = 0; i < 60 * 6 && subtitles->CurrentText(); ++i) Step();
    };
    // Both are copies taken before anything is used, as the end of the test measures how far the
    // drawer and the door have moved from here.
    glm::vec3 drawerClosed = Object("Room/Drawer").GetTransform().Position();
    glm::quat doorClosed = Object("Room/Door").GetTransform().Rotation();

    // Facing the cabinet: locked without the key.
    lookFrom({2.2f, 0.02f, -1.0f}, 90.0f, 45.0f);
    ASSERT_TRUE(Object("Overlay/Use").ActiveSelf()) << "the drawer is in view";
    pressE();
    ASSERT_TRUE(subtitles->CurrentText());
    EXPECT_EQ(*subtitles->CurrentText(), "The drawer is locked");
    waitForQuiet();

    // The key up on the ledge.
    lookFrom({-2.0f, 0.02f, 2.2f}, -90.0f, 41.5f);
    ASSERT_TRUE(Object("Overlay/Use").ActiveSelf()) << "the key is in view";
    pressE();
    ASSERT_TRUE(subtitles->CurrentText());
    EXPECT_EQ(*subtitles->CurrentText(), "You found a small brass key");
    Step();
    // Find is used instead of Object because a missing object is the wanted result here, and
    // Object would throw.
    EXPECT_EQ(_world.Find("Room/Key"), nullptr) << "taken";
    waitForQuiet();

    // The same place and view as the first try, so the different answer can only come from what
    // happened in between: the key was taken.
    lookFrom({2.2f, 0.02f, -1.0f}, 90.0f, 45.0f);
    pressE();
    ASSERT_TRUE(subtitles->CurrentText());
    EXPECT_EQ(*subtitles->CurrentText(), "The key turns. Somewhere a door creaks open");
    // 90 steps are one and a half seconds, by which the drawer and the door must have reached
    // their end positions.
    Steps(90);
    EXPECT_NEAR(Object("Room/Drawer").GetTransform().Position().x, drawerClosed.x - 0.45f, 0.01f)
        << "slid out";
    // The present rotation times the inverse of the closed one is the turn made since then. Its
    // angle does not depend on how the door stood at first or on which axis it turns about.
    float swung = glm::degrees(
        glm::angle(Object("Room/Door").GetTransform().Rotation() * glm::inverse(doorClosed)));
    EXPECT_NEAR(swung, 100.0f, 1.0f) << "the door swung open";
}

// The two fingers have different ids and start on different halves of the window. Each has to stay
// with its own control, although their events arrive mixed in the same frames.
TEST_F(SandboxInput, TwoThumbsWalkAndLookAtOnce) {
    auto* camera = Object("Eye").GetComponent<Game::Character::OrbitingCamera>();
    auto* stick = Object("Controls/Stick").GetComponent<Engine::Joystick>();
    float yaw = camera->yRot;
    glm::vec3 start = PlayerAt();
    Finger(SDL_FINGERDOWN, 11, 0.2f, 0.7f);  // left thumb: the stick
    Finger(SDL_FINGERDOWN, 12, 0.7f, 0.5f);  // right thumb: the pad
    Step();
    // The left finger stays at one place while the right moves on by 0.005 of the width, 6.4
    // pixels, each frame. After 20 frames it is at 0.8, where it is lifted below.
    for (int i = 1; i <= 20; ++i) {
        Finger(SDL_FINGERMOTION, 11, 0.2f, 0.55f);
        Finger(SDL_FINGERMOTION, 12, 0.7f + 0.005f * float(i), 0.5f);
        Step();
    }
    EXPECT_GT(stick->Axis().y, 0.5f);
    EXPECT_GT(glm::length(PlayerAt() - start), 0.3f) << "walking";
    EXPECT_GT(camera->yRot, yaw + 1.0f) << "and turning right at the same time";
    Finger(SDL_FINGERUP, 11, 0.2f, 0.55f);
    Finger(SDL_FINGERUP, 12, 0.8f, 0.5f);
    Step();
}

// Keys the engine has no code for, such as Caps Lock and the keypad's 5, must come out as None and
// not as some neighbouring key.
TEST(PlatformKeys, PlatformKeyCodesBecomeTheEnginesKeys) {
    struct Case {
        int platform;
        Engine::KeyCode expected;
    } cases[] = {
        {SDLK_w, Engine::KeyCode::W},           {SDLK_a, Engine::KeyCode::A},
        {SDLK_UP, Engine::KeyCode::UpArrow},    {SDLK_LEFT, Engine::KeyCode::LeftArrow},
        {SDLK_SPACE, Engine::KeyCode::Space},   {SDLK_ESCAPE, Engine::KeyCode::Escape},
        {SDLK_F11, Engine::KeyCode::F11},       {SDLK_LALT, Engine::KeyCode::LeftAlt},
        {SDLK_RETURN, Engine::KeyCode::Return}, {SDLK_CAPSLOCK, Engine::KeyCode::None},
        {SDLK_KP_5, Engine::KeyCode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(App::KeyFromPlatform(c.platform), c.expected) << c.platform;
}

// Needs no level and no event queue: the key events go straight to the glue, and world steps make
// them visible in the input system.
TEST(PlatformKeys, F11AndAltEnterToggleFullScreenWithoutPressingEnter) {
    Engine::World world;
    Engine::InputSystem input;
    Engine::UiPointerSystem pointer;
    world.AddSystem(&input);
    App::PlatformInput glue(world, input, pointer);
    int toggles = 0;
    glue.toggleFullscreen = [&] { ++toggles; };
    auto key = [&](int code, bool down) { glue.OnKey({code, 0, down, false}); };
    key(SDLK_F11, true);
    key(SDLK_F11, false);
    key(SDLK_RETURN, true);
    world.Step(0.016);
    // F11 accounts for the one toggle. The plain Enter pressed after it must not add a second.
    EXPECT_EQ(toggles, 1) << "Enter alone is Enter";
    EXPECT_TRUE(input.GetKeyDown(Engine::KeyCode::Return));
    // Enter has to be let go first, or it would still count as held from the earlier press and the
    // last check could not tell whether Alt+Enter was kept from the game.
    key(SDLK_RETURN, false);
    key(SDLK_LALT, true);
    key(SDLK_RETURN, true);
    world.Step(0.016);
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(input.GetKey(Engine::KeyCode::Return))
        << "Alt+Enter did not reach the game as Enter";
    // The input system is declared after the world and so is destroyed before it. Removing it
    // keeps the world from holding a pointer to a system that is gone.
    world.RemoveSystem(&input);
}

TEST(PlatformKeys, LosingTheFocusReleasesKeysAndThePointerAndPauses) {
    Engine::World world;
    Engine::InputSystem input;
    Engine::UiPointerSystem pointer;
    world.AddSystem(&input);
    App::PlatformInput glue(world, input, pointer);
    std::vector<bool> locks, focus;
    glue.setPointerLock = [&](bool locked) { locks.push_back(locked); };
    glue.focusChanged = [&](bool focused) { focus.push_back(focused); };
    glue.SetPointerLocked(true);
    glue.OnKey({SDLK_w, 0, true, false});
    world.Step(0.016);
    // Confirms that W is held before the focus goes. Otherwise its absence afterwards would prove
    // nothing.
    ASSERT_TRUE(input.GetKey(Engine::KeyCode::W));
    // No key-up event follows, as would happen when W is let go over another window. The glue has
    // to release the key and the pointer on its own.
    glue.OnFocusChanged(false);
    world.Step(0.016);
    world.Step(0.016);
    EXPECT_FALSE(input.GetKey(Engine::KeyCode::W)) << "the release went to another window";
    EXPECT_FALSE(glue.PointerLocked());
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    glue.OnFocusChanged(true);
    // Both changes are passed on, in order. Coming back does not lock the pointer again: the
    // recorded lock calls were already complete before it.
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    world.RemoveSystem(&input);
}
