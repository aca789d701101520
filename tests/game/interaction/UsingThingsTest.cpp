// The UsingThings level from levels/, played through with scripted input the way a player's
// thumbs would: the touch pad turns the orbiting camera, the joystick walks the character, the
// use button is clicked through the screen overlay. Everything below the input is the game's
// own: selector, active objects, automatic and trigger activation, doors and sounds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/level/AssetCache.h"
#include "engine/level/LevelLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/character/OrbitingCamera.h"
#include "game/interaction/ActiveObjectSelector.h"
#include "game/interaction/AutoObject.h"
#include "game/interaction/InteractiveObject.h"
#include "game/interaction/TriggerActiveObject.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

using Core::Model::ElementType;
using Core::Model::Progress;
using Engine::LogLevel;

class UsingThingsTest : public Tests::LevelFixture {
protected:
    static constexpr double Dt = 1.0 / 60.0;

    UsingThingsTest()
        : files(registry, DUSKROOM_FIXTURES_DIR "/levels/demo"),
          assets(DUSKROOM_SOURCE_DIR "/assets") {
        Engine::AudioClip::RegisterKind(assets);
        files.SetAssets(&assets);
        world.SetLevelSource(&files);
        Engine::Screen::SetSize(1280, 720);
        input.SetScreen({1280, 720}, 100);
        for (Engine::WorldSystem* s : systems()) world.AddSystem(s);
        audio.soundStarted.push_back(
            [this](const Engine::SoundStarted& s) { sounds.push_back(s.object + " " + s.clip); });
    }
    ~UsingThingsTest() override {
        for (Engine::WorldSystem* s : systems()) world.RemoveSystem(s);
    }
    std::vector<Engine::WorldSystem*> systems() { return {&input, &physics, &pointer, &audio}; }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(Dt);
    }
    ActiveObject* Selected() { return Get<Game::ActiveObjectSelector>("Player").SelectedObject(); }
    bool UseShown() { return world.Find("Overlay/Use")->ActiveSelf(); }
    float Yaw() { return Get<Game::Character::OrbitingCamera>("Eye").yRot; }

    // A finger on the touch pad (the right half) drags sideways until `done` holds or a second
    // has passed, then rests until the pad reads still and lifts, so the camera does not coast.
    template <class Done>
    bool Turn(float pixelsPerFrame, Done done) {
        glm::vec2 at{900, 360};
        input.TouchBegan(7, at);
        Frames(1);
        bool reached = false;
        for (int i = 0; i < 60 && !(reached = done()); ++i) {
            at.x += pixelsPerFrame;
            input.TouchMoved(7, at);
            Frames(1);
        }
        Frames(5);
        input.TouchEnded(7, at);
        Frames(5);
        return reached;
    }
    // Turns back toward the doorway, then holds the joystick fully forward until `done` holds
    // or ten seconds have passed.
    template <class Done>
    void WalkForward(Done done) {
        Turn(-4.0f, [&] { return Yaw() < 8.0f; });
        EXPECT_NEAR(Yaw(), 0.0f, 10.0f);
        input.TouchBegan(3, {200, 200});
        Frames(1);
        input.TouchMoved(3, {200, 250});
        for (int i = 0; i < 600 && !done(); ++i) Frames(1);
        input.TouchEnded(3, {200, 250});
        Frames(1);
    }
    // The use button, clicked with a finger at its centre.
    void PressUse() {
        pointer.PointerDown({1170, 620});
        pointer.PointerUp({1170, 620});
        Frames(1);
    }

    Engine::LevelLoader files;
    Engine::AssetCache assets;
    Engine::InputSystem input;
    Engine::PhysicsWorld physics;
    Engine::UiPointerSystem pointer;
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};
    std::vector<std::string> sounds;
};

TEST_F(UsingThingsTest, TheKeyOpensThePassageAndTheDrawerAndTheVolumeSoundsWhenWalkedInto) {
    ASSERT_EQ(world.LoadLevelNow("UsingThings"), "");
    Frames(30);  // the character settles on the floor
    Engine::Transform& door = world.Find("Room/Door")->GetTransform();
    Engine::Transform& front = world.Find("Room/Drawer/Front")->GetTransform();
    const glm::vec3 frontClosed = front.LocalPosition();
    EXPECT_NEAR(door.Right().x, 1.0f, 1e-5f) << "closed across the doorway";

    // Look at the key: it is straight ahead.
    ASSERT_EQ(Selected(), &Get<ActiveObject>("Room/Key"));
    EXPECT_TRUE(UseShown());
    EXPECT_FALSE(Get<Game::AutoObject>("Room/Passage").Activated())
        << "the passage waits for the key";

    PressUse();
    EXPECT_EQ(sounds, std::vector<std::string>{"Player sounds/click.wav"}) << "the use sound";
    EXPECT_TRUE(Progress::IsCollected(ElementType::Room1DrawerKey));
    EXPECT_EQ(world.Find("Room/Key"), nullptr);
    EXPECT_EQ(NoticeText(), "You found a small key");
    Frames(1);
    EXPECT_TRUE(Get<Game::AutoObject>("Room/Passage").Activated());
    EXPECT_FALSE(UseShown()) << "nothing in view where the key was";

    // Look at the drawer, to the right, and use it.
    ASSERT_TRUE(Turn(4.0f, [&] { return Selected() == &Get<ActiveObject>("Room/Drawer"); }));
    EXPECT_GT(Yaw(), 45.0f);
    ASSERT_EQ(Selected(), &Get<ActiveObject>("Room/Drawer"))
        << "still in view once the camera settles";
    EXPECT_TRUE(UseShown());
    PressUse();
    EXPECT_TRUE(Get<InteractiveObject>("Room/Drawer").WasActivated());
    EXPECT_TRUE(Progress::IsActivated(ElementType::Room1DrawerDoor));
    EXPECT_EQ(NoticeText(), "The drawer opens");
    Frames(60);
    EXPECT_NEAR(front.LocalPosition().x, frontClosed.x - 0.35f, 1e-3f) << "the drawer slid out";
    EXPECT_NEAR(door.Right().z, 1.0f, 1e-3f) << "the passage swung open, away from the player";

    // Turn back toward the doorway and walk through it into the volume.
    sounds.clear();
    auto& volume = Get<Game::TriggerActiveObject>("Room/Volume");
    WalkForward([&] { return volume.Triggered(); });
    ASSERT_TRUE(volume.Triggered())
        << "the player stopped at z = " << world.Find("Player")->GetTransform().Position().z;
    EXPECT_GT(world.Find("Player")->GetTransform().Position().z, 4.0f) << "through the doorway";
    EXPECT_EQ(sounds, std::vector<std::string>{"Room/Volume sounds/click.wav"});
    EXPECT_FALSE(capture->Contains(LogLevel::Exception, ""));
    EXPECT_FALSE(capture->Contains(LogLevel::Error, ""));
}

TEST_F(UsingThingsTest, WithoutTheKeyTheDrawerStaysLockedAndThePassageClosed) {
    ASSERT_EQ(world.LoadLevelNow("UsingThings"), "");
    Frames(30);
    ASSERT_TRUE(Turn(4.0f, [&] { return Selected() == &Get<ActiveObject>("Room/Drawer"); }));
    PressUse();
    EXPECT_EQ(NoticeText(), "The drawer is locked");
    EXPECT_FALSE(Get<InteractiveObject>("Room/Drawer").WasActivated());
    EXPECT_TRUE(Progress::IsFound(ElementType::Room1DrawerDoor));
    Frames(60);
    EXPECT_NEAR(world.Find("Room/Door")->GetTransform().Right().x, 1.0f, 1e-5f)
        << "the passage stays closed";
    EXPECT_FALSE(Get<Game::AutoObject>("Room/Passage").Activated());

    WalkForward([] { return false; });
    EXPECT_LT(world.Find("Player")->GetTransform().Position().z, 4.0f)
        << "the closed door holds the player back";
    EXPECT_GT(world.Find("Player")->GetTransform().Position().z, 3.0f)
        << "the player did walk up to it";
    EXPECT_FALSE(Get<Game::TriggerActiveObject>("Room/Volume").Triggered());
}

}  // namespace
