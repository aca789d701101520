// The PhysicsCourse level, loaded from levels/ and walked through by a scripted thumb on the
// on-screen joystick: a step, a ramp and its drop, a moving platform, a trigger at the end.

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/EngineComponents.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ReplayReader.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/GroundDetector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/character/MovingPlatform.h"
#include "game/character/SimpleCharacterController.h"

using namespace Engine;
using Game::Character::MovingPlatform;
using Game::Character::SimpleCharacterController;

namespace {

// The course is tested in two ways. Course builds the world inside the test process, feeds it
// touches and keys and steps it at 1/60 of a second, so a test can read the character's position
// after each frame. RunTheGame starts the built executable through the shell and judges it by its
// exit code and the files it writes. A failed load leaves player and entered null, so a test must
// assert that error is empty before it uses them. The replay tests rely on equal input and equal
// steps giving equal results.
struct Course {
    // Collects the name of each object whose collider is reported on entering a trigger, in order.
    // It is added to the player from code, so the level text does not mention it.
    struct Entered : Component {
        std::vector<std::string> names;
        void OnTriggerEnter(Collider& other) override {
            names.push_back(other.GetSceneObject().Name());
        }
    };

    Course()
        : loader(ComponentRegistry::Global(), std::string(DUSKROOM_FIXTURES_DIR) + "/levels/demo") {
        // Component types must be registered before the level is loaded, because the loader
        // creates them by the names in the text. Each Course registers them again in the same
        // global registry.
        Engine::RegisterEngineComponents(ComponentRegistry::Global());
        Game::RegisterComponents(ComponentRegistry::Global());
        world.AddSystem(&input);
        world.AddSystem(&physics);
        world.SetLevelSource(&loader);
        input.SetScreen({1000, 500}, 100);
        error = world.LoadLevelNow("PhysicsCourse");
        if (error.empty()) {
            player = world.Find("Player");
            entered = &player->AddComponent<Entered>();
        }
    }
    void Frame() { world.Step(1.0 / 60.0); }
    glm::vec3 Position() const { return player->GetTransform().Position(); }
    // Returns an empty name when the detector finds no ground, so a character in the air fails a
    // comparison with an expected name.
    std::string GroundName() const {
        GroundHit hit;
        return player->GetComponent<GroundDetector>()->DetectGround(hit)
                   ? hit.collider->GetSceneObject().Name()
                   : "";
    }
    // A thumb on the left half of the screen, pushed fully forward.
    void ThumbForward() {
        // The frame between the two calls lets the input system see the finger land before it
        // moves; the push of 60 then takes effect in the caller's next frame. Callers that count
        // frames must allow for the one stepped here.
        input.TouchBegan(1, {100, 100});
        Frame();
        input.TouchMoved(1, {100, 160});
    }
    // Uses the same finger number as ThumbForward, which has to be lifted before it can begin a
    // new touch.
    void ThumbOff() { input.TouchEnded(1, {100, 160}); }

    World world;
    InputSystem input;
    PhysicsWorld physics;
    LevelLoader loader;
    std::string error;
    SceneObject* player = nullptr;
    Entered* entered = nullptr;
};

TEST(PhysicsCourse, TheCharacterWalksTheWholeCourse) {
    Course course;
    ASSERT_EQ(course.error, "");
    EXPECT_FALSE(course.physics.AutoSimulation()) << "the level steps physics by hand";
    course.ThumbForward();
    float highest = 0.0f;
    bool onStep = false;
    float sideways = 0.0f;
    // 600 frames are ten seconds of game time. The limit ends the loop for a character that gets
    // stuck, and the ASSERT on z after it reports the failure.
    for (int frame = 0; frame < 600 && course.Position().z < 15.5f; ++frame) {
        course.Frame();
        glm::vec3 p = course.Position();
        ASSERT_GT(p.y, -0.01f) << "never below the floor, frame " << frame;
        // Once true, the flag stays true: a single frame at the step's height is enough, since the
        // character also passes through this stretch while climbing and leaving.
        if (p.z > 1.0f && p.z < 2.0f) onStep = onStep || std::abs(p.y - 0.27f) < 0.01f;
        highest = std::max(highest, p.y);
        // Drift is measured only up to z = 13.5, because further on the moving platform may carry
        // the character sideways.
        if (p.z < 13.5f) sideways = std::max(sideways, std::abs(p.x));
    }
    EXPECT_TRUE(onStep) << "walked up onto the step";
    EXPECT_GT(highest, 1.2f) << "walked up the ramp";
    ASSERT_GE(course.Position().z, 15.5f) << "reached the platform";
    EXPECT_LT(sideways, 0.01f) << "straight ahead until the platform";

    course.ThumbOff();
    // Ten frames without input let the character come to rest, so that the movement measured next
    // is the platform's and not its own walking.
    for (int i = 0; i < 10; ++i) course.Frame();
    // Must hold before the comparison below means anything: only a character standing on the
    // platform can be carried by it.
    ASSERT_EQ(course.GroundName(), "Platform");
    float x = course.Position().x;
    auto* platform = course.world.Find("Course/Platform")->GetComponent<MovingPlatform>();
    float platformX = platform->GetTransform().Position().x;
    for (int i = 0; i < 60; ++i) course.Frame();
    EXPECT_GT(std::abs(course.Position().x - x), 0.5f) << "carried by the platform";
    // Compares how far each has moved, not where each is, since the character need not stand at
    // the platform's centre. The check before it rules out agreement because neither moved.
    EXPECT_NEAR(course.Position().x - x, platform->GetTransform().Position().x - platformX, 0.1f);
    EXPECT_NEAR(course.Position().y, 0.22f, 0.01f);

    course.ThumbForward();
    // 180 frames are three seconds, enough to walk into the end wall and keep pushing. The
    // expected z below works out at 29.58, so the character must be held there and not pass
    // through.
    for (int i = 0; i < 180; ++i) course.Frame();
    EXPECT_THAT(course.entered->names, ::testing::Contains("Finish"));
    EXPECT_NEAR(course.Position().z, 30.0f - 0.4f - 0.02f, 0.05f) << "stopped by the end wall";
}

TEST(PhysicsCourse, AReplayOfTheRunReproducesItFrameForFrame) {
    std::string path = (std::filesystem::temp_directory_path() / "duskroom-course.replay").string();
    std::vector<glm::vec3> recorded;
    {
        Course course;
        ASSERT_EQ(course.error, "");
        // Recording starts before the thumb goes down, so the frame stepped inside ThumbForward is
        // in the file too. The file therefore holds 201 frames, while recorded holds 200
        // positions.
        ASSERT_EQ(course.input.StartRecording(path), "");
        course.ThumbForward();
        for (int i = 0; i < 200; ++i) {
            // The key goes down before frame 90 is stepped and up before frame 91, so it is held
            // for exactly one frame.
            if (i == 90) course.input.KeyEvent(KeyCode::Space, true);  // a jump on the way
            if (i == 91) course.input.KeyEvent(KeyCode::Space, false);
            if (i == 120) course.input.MouseMotion({40, 0});  // and a look to the side
            course.Frame();
            recorded.push_back(course.Position());
        }
        course.input.StopRecording();
    }
    // A fresh world that gets no touches or keys from the test: whatever moves the character has
    // to come from the file.
    Course replay;
    ASSERT_EQ(replay.error, "");
    ASSERT_EQ(replay.input.StartReplay(path), "");
    // The first recorded frame is the one ThumbForward stepped.
    replay.Frame();
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        replay.Frame();
        // Exact equality, with no tolerance, so the replay must follow the same arithmetic. The
        // ASSERT stops at the first differing frame, since the later ones would usually differ as
        // well.
        ASSERT_EQ(replay.Position(), recorded[i]) << "frame " << i;
    }
    std::remove(path.c_str());
}

TEST(PhysicsCourse, ABrokenReferenceInTheLevelNamesTheFileObjectAndField) {
    World world;
    ComponentRegistry& registry = ComponentRegistry::Global();
    Engine::RegisterEngineComponents(registry);
    Game::RegisterComponents(registry);
    LevelLoader loader(registry, std::string(DUSKROOM_FIXTURES_DIR) + "/levels/demo");
    // Builds from the text given here, and the file name is only a label for messages. No object
    // is called Nowhere, so the mover reference cannot be resolved.
    auto result =
        loader.BuildFromText(world, "Broken.json", R"({"objects":[{"name":"Player","components":[
        {"type":"SimpleCharacterController","fields":{"mover":"Nowhere"}}]}]})");
    EXPECT_THAT(result.error, ::testing::HasSubstr("Broken.json"));
    EXPECT_THAT(result.error, ::testing::HasSubstr("mover"));
    EXPECT_THAT(result.error, ::testing::HasSubstr("Nowhere"));
}

}  // namespace

namespace {

// The game as shipped: the duskroom executable on the course, fed by --replay.
class RunTheGame : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // One folder per test and process: ctest runs them side by side, and other builds'
        // suites may run at the same time.
        dir = std::filesystem::temp_directory_path() /
              ("duskroom-run-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(static_cast<long long>(getpid())));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string File(const std::string& name) const { return (dir / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the game is started to read it.
        std::ofstream(File(name)) << text;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name));
        // A file that cannot be opened reads as an empty string, so comparing two files does not
        // by itself prove that either exists.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Returns the game's exit code, or -1 if it did not exit normally, for instance when a signal
    // ended it. Its error output replaces the "stderr" file on each run, so read that file before
    // calling Run again.
    int Run(const std::string& flags) const {
        std::string command = std::string(DUSKROOM_BINARY_DIR) +
                              "/app/duskroom --headless --level PhysicsCourse --data " +
                              DUSKROOM_SOURCE_DIR + " --levels " + DUSKROOM_FIXTURES_DIR +
                              "/levels/demo --user-dir " + File("user") + " " + flags + " 2> " +
                              File("stderr");
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(RunTheGame, ReplaysAreReproducibleAndReRecordTheSameInput) {
    // The first line is the header and each further line is the input of one frame. Frame 30
    // presses jump while pushing straight ahead; the other 119 push slightly to the side and turn
    // the view.
    std::string replay = "{\"format\":\"duskroom-input\",\"version\":1}\n";
    for (int i = 0; i < 120; ++i)
        replay += i == 30 ? "{\"joystick\":[0,1],\"keys\":[32],\"keysDown\":[32],\"buttons\":["
                            "\"Jump\"],\"buttonsDown\":[\"Jump\"]}\n"
                          : "{\"joystick\":[0.25,1],\"touchPad\":[0.01,0]}\n";
    Write("walk.replay", replay);
    // Asks for 150 frames from a replay of 120, so the last 30 run without fed input. The fixed
    // time step and the seed are what allow two runs to give the same trace.
    const std::string flags =
        "--frames 150 --fixed-dt 0.0166666 --seed 7 --replay " + File("walk.replay");
    ASSERT_EQ(Run(flags + " --trace " + File("one.trace") + " --record " + File("again.replay")), 0)
        << Read("stderr");
    // The second run does not record, so equal traces also show that recording leaves the game's
    // behaviour unchanged.
    ASSERT_EQ(Run(flags + " --trace " + File("two.trace")), 0) << Read("stderr");
    EXPECT_EQ(Read("one.trace"), Read("two.trace"));
    // Also proves that the traces compared above were really written and not just both empty.
    EXPECT_THAT(Read("one.trace"), ::testing::HasSubstr("input replay ended after 120 frames"));

    ReplayReader original, again;
    ASSERT_EQ(original.Load(File("walk.replay")), "");
    ASSERT_EQ(again.Load(File("again.replay")), "");
    ASSERT_EQ(again.Frames().size(), 150u)
        << "every frame is recorded, the fed ones and those after the end";
    // Runs over the 120 fed frames only; the other 30 have no counterpart in the original.
    for (std::size_t i = 0; i < original.Frames().size(); ++i) {
        EXPECT_EQ(again.Frames()[i].joystick, original.Frames()[i].joystick) << "frame " << i;
        EXPECT_EQ(again.Frames()[i].touchPad, original.Frames()[i].touchPad) << "frame " << i;
        EXPECT_EQ(again.Frames()[i].buttonsDown, original.Frames()[i].buttonsDown) << "frame " << i;
    }
    // Once the replay has ended the stick must return to rest and not keep its last value of
    // (0.25, 1).
    EXPECT_EQ(again.Frames().back().joystick, glm::vec2(0, 0));
}

TEST_F(RunTheGame, AMalformedReplayIsAClearErrorNamingTheFlagFileAndLine) {
    Write("bad.replay", "{\"format\":\"duskroom-input\",\"version\":1}\n{\"joystick\":\"up\"}\n");
    EXPECT_EQ(Run("--frames 5 --replay " + File("bad.replay")), 2);
    EXPECT_THAT(Read("stderr"), ::testing::HasSubstr("--replay: " + File("bad.replay") +
                                                     " line 2: field \"joystick\""));
    EXPECT_EQ(Run("--frames 5 --replay " + File("missing.replay")), 2);
    EXPECT_THAT(Read("stderr"), ::testing::HasSubstr("cannot open"));
    // The folder in this path does not exist. A recording that cannot be created must end the run
    // with code 2, just as an unreadable replay does.
    EXPECT_EQ(Run("--frames 5 --record " + File("no/such/dir/x.replay")), 2);
    EXPECT_THAT(Read("stderr"), ::testing::HasSubstr("--record: cannot create replay file"));
}

}  // namespace
