// Footsteps from level text: a floor of tagged grounds under a walker that the test moves frame
// by frame; every step sound started is recorded with its pitch.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/random/Random.h"
#include "game/scares/StepPlayer.h"
#include "tests/game/actions/ActionFixture.h"

namespace {

// Grounds, each a box whose top is at y = 0 unless said: "Wood" floor over x in [-20, 20],
// a rug tagged "wood" at x = 10, stone at z = 10, a layer-2 box alone at x = 40, and a trigger
// volume tagged "Stone" standing on the wood at x = -10.
std::string Ground(const std::string& name, const std::string& tag, glm::vec3 at, int layer = 0) {
    // `at` is the middle of the box's top face, not its centre: the box is 1 m high and is placed
    // half a metre lower. With `at.y` = 0.1 the centre lies at -0.4 and the top at 0.1, just above
    // the wood floor, so a probe coming down meets this ground before the floor.
    return R"({ "name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": )" +
           std::to_string(layer) + R"(, "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y - 0.5f) + ", " + std::to_string(at.z) +
           R"(], "components": [ { "type": "BoxCollider", "fields": { "_size": [4, 1, 4] } } ] })";
}

// Tests load a walker, move it by hand and compare what was recorded in `played` and `pitches`
// with the distance walked. The step length is 0.6 throughout, so the expected counts follow from
// dividing the distance by it.
class StepPlayerTest : public ActionTest::ActionFixture {
protected:
    StepPlayerTest() {
        world.AddSystem(&physics);
        for (const char* clip : {"wood1", "wood2", "stone", "creak"}) WriteClip(clip, 0.05);
        audio.soundStarted.push_back(
            [this](const Engine::SoundStarted& s) { pitches.push_back(s.pitch); });
    }
    // `physics` is a member of this class and is destroyed before the base's `world`, so it has to
    // leave the world here, while both still exist.
    ~StepPlayerTest() override { world.RemoveSystem(&physics); }

    // `player` is extra JSON for the walker object (components and children go in "extra").
    void LoadWalk(const std::string& groundSteps = DefaultSteps,
                  const std::string& extraComponents = "") {
        // The rug and the stone rise 0.1 above the floor so that they are met first. The zone
        // reaches from y = -0.3 to 0.3, also above the floor, so wood is heard there only if
        // triggers are skipped. The vent stands past the floor's edge at x = 20, with nothing
        // beneath it to answer in its place.
        Load({R"({ "name": "Floor", "tag": "Wood", "position": [0, -0.5, 0], "components": [
                   { "type": "BoxCollider", "fields": { "_size": [40, 1, 40] } } ] })",
              Ground("Rug", "wood", {10, 0.1f, 0}), Ground("Stone", "Stone", {0, 0.1f, 10}),
              Ground("Vent", "Wood", {40, 0, 0}, 2),
              R"({ "name": "Zone", "tag": "Stone", "position": [-10, 0, 0], "components": [
                   { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [4, 0.6, 4] } } ] })",
              R"({ "name": "Platform", "position": [0, 0, -10] })",
              R"({ "name": "Player", "components": [ { "type": "AudioSource" },
                   { "type": "StepPlayer", "fields": { "_transform": ".", "_stepAudioSource": ".:AudioSource",
                     "_distancePerStep": 0.6, "_pitchRange": { "_min": 0.8, "_max": 1.2 },
                     "_groundSteps": )" +
                  groundSteps + " } } " + extraComponents + "] }"});
        world.Step(0.02);  // the step player takes its first position
        // Taken again on every load, because a test may load the level several times and the
        // pointer must belong to the newest walker.
        _player = &Object("Player");
    }
    // Found once: carried by a parent its path changes.
    Engine::SceneObject& Player() { return *_player; }
    Game::StepPlayer& Steps() { return *_player->GetComponent<Game::StepPlayer>(); }

    // Moves the walker by `delta` per frame, `frames` times, stepping the world after each move.
    void Walk(glm::vec3 delta, int frames) {
        // Keep `delta` below the 0.6 step length: a longer move in one frame is taken for a jump
        // and adds nothing to the distance.
        for (int i = 0; i < frames; ++i) {
            Engine::Transform& t = Player().GetTransform();
            t.SetPosition(t.Position() + delta);
            world.Step(0.02);
        }
    }
    // This works as a jump only over more than 0.6. A shorter move would count as walking and
    // shift the distances a test expects afterwards.
    void PlaceAt(glm::vec3 position) {
        Player().GetTransform().SetPosition(position);
        world.Step(0.02);  // a jump: not counted
    }

    // LoadWalk can use this as a default argument although it is declared further down, since
    // default arguments see the whole class. Wood has two clips so that the random choice shows;
    // stone has one, so its sound is predictable.
    static inline const std::string DefaultSteps =
        R"([ { "Name": "Wood", "Steps": ["sounds/wood1.wav", "sounds/wood2.wav"] },
             { "Name": "Stone", "Steps": ["sounds/stone.wav"] } ])";

    Engine::PhysicsWorld physics;
    std::vector<float> pitches;

private:
    Engine::SceneObject* _player = nullptr;
};

// 31 frames of 0.1 make 3.1. Five steps use up 3.0 of it and 0.1 stays in DistancePassed.
TEST_F(StepPlayerTest, AStepSoundsEachTimeAStepLengthIsWalkedAndTheRestCarriesOver) {
    LoadWalk();
    Walk({0.1f, 0, 0}, 5);
    EXPECT_TRUE(played.empty()) << "half a metre is less than a step";
    Walk({0.1f, 0, 0}, 26);  // 3.1 walked in all
    EXPECT_EQ(played.size(), 5u);
    EXPECT_NEAR(Steps().DistancePassed(), 3.1f - 5 * 0.6f, 1e-4f)
        << "the excess of each step is kept";
    for (auto& clip : played)
        EXPECT_TRUE(clip == "+sounds/wood1.wav" || clip == "+sounds/wood2.wav") << clip;
}

TEST_F(StepPlayerTest, ClipAndPitchAreChosenAtRandomForEveryStep) {
    LoadWalk();
    // This count depends on the carried rest: 15.25 / 0.6 gives 25 whole steps, while starting
    // from zero after each step would need three frames of 0.25 per step and give only 20. The
    // path also crosses the "Stone" trigger zone between x = -8 and -12, which must not add its
    // clip.
    Walk({-0.25f, 0, 0}, 61);  // 15.25 walked over the wood floor: 25 steps
    ASSERT_EQ(played.size(), 25u);
    std::set<std::string> clips(played.begin(), played.end());
    EXPECT_EQ(clips, (std::set<std::string>{"+sounds/wood1.wav", "+sounds/wood2.wav"}));
    std::set<float> distinct(pitches.begin(), pitches.end());
    // Asking for more than 20 different values among 25 leaves room for a chance repeat, yet rules
    // out a fixed pitch.
    EXPECT_GT(distinct.size(), 20u);
    for (float p : pitches) {
        EXPECT_GE(p, 0.8f);
        EXPECT_LE(p, 1.2f);
    }
    EXPECT_EQ(Player().GetComponent<Engine::AudioSource>()->Pitch(), pitches.back())
        << "the pitch is set on the step source";
}

TEST_F(StepPlayerTest, AJumpLongerThanAStepWithinOneFrameIsNotWalking) {
    LoadWalk();
    Walk({0.25f, 0, 0}, 2);
    // 0.5 has been counted when the 5 m jump comes. It is left out, so the next 0.25 makes 0.75
    // and completes one step; the jump lands on plain wood, short of the stone that begins at z =
    // 8.
    PlaceAt(Player().GetTransform().Position() + glm::vec3(0, 0, 5));  // a respawn or teleport
    EXPECT_NEAR(Steps().DistancePassed(), 0.5f, 1e-5f);
    EXPECT_TRUE(played.empty());
    Walk({0.25f, 0, 0}, 1);
    EXPECT_EQ(played.size(), 1u) << "walking goes on from where it was counted";
}

TEST_F(StepPlayerTest, FallingCountsAsWalking) {
    LoadWalk();
    PlaceAt({0, 1.5f, 0});
    // The distance passes 0.6 on the third frame (0.75, at height 0.75) and, with 0.15 carried
    // over, again on the fifth (0.65, at height 0.25). Both heights are within the probe's reach
    // of the floor.
    Walk({0, -0.25f, 0}, 6);  // 1.5 straight down to the floor
    EXPECT_EQ(played.size(), 2u);
}

// Each row loads afresh, so its distance starts at zero. The rug row also shows that only the
// nearest ground counts: its tag "wood" matches no entry, and the "Wood" floor beneath it is not
// used instead. The two height rows put the limit of the reach between 1.4 and 1.6.
TEST_F(StepPlayerTest, TheGroundKindIsTheExactTagOfTheColliderUnderTheWalker) {
    struct Case {
        const char* where;
        glm::vec3 at;
        std::vector<std::string> played;
    } cases[] = {
        {"wood floor", {0, 0, 0}, {"+sounds/wood?.wav"}},
        {"stone", {0, 0.1f, 10}, {"+sounds/stone.wav"}},
        {"a rug tagged in other letter case", {10, 0.1f, 0}, {}},
        {"ground on the layer rays ignore", {40, 0, 0}, {}},
        {"inside a trigger volume: the floor under it", {-10, 0, 0}, {"+sounds/wood?.wav"}},
        {"1.4 above the floor", {0, 1.4f, 0}, {"+sounds/wood?.wav"}},
        {"1.6 above the floor: out of the probe's reach", {0, 1.6f, 0}, {}},
        {"nothing below at all", {100, 0, 0}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.where);
        LoadWalk();
        PlaceAt(c.at);
        played.clear();
        Walk({0, 0, 0.25f}, 3);  // 0.75: one step
        // Either wood clip may be picked, so both are folded into one name before comparing.
        for (auto& clip : played)
            if (clip.starts_with("+sounds/wood")) clip = "+sounds/wood?.wav";
        EXPECT_EQ(played, c.played);
        EXPECT_NEAR(Steps().DistancePassed(), 0.15f, 1e-5f)
            << "the step is used up whether it sounds or not";
    }
}

TEST_F(StepPlayerTest, EveryEntryWithTheGroundsNameSoundsNotOnlyTheFirst) {
    LoadWalk(
        R"([ { "Name": "Wood", "Steps": ["sounds/wood1.wav"] }, { "Name": "Stone", "Steps": ["sounds/stone.wav"] },
                  { "Name": "Wood", "Steps": ["sounds/creak.wav"] } ])");
    // 0.75 is a single step, so the two sounds belong to the same one and come in the order of the
    // entries.
    Walk({0.25f, 0, 0}, 3);
    EXPECT_EQ(played, (std::vector<std::string>{"+sounds/wood1.wav", "+sounds/creak.wav"}));
}

TEST_F(StepPlayerTest, WhileCarriedByAParentStepsAreCountedButSilent) {
    LoadWalk();
    // The walker is reached through the kept pointer from here on, because as a child of the
    // platform it has another path.
    Player().SetParent(&Object("Platform"), true);
    // The platform carries the walker 0.25 per frame: walking in world terms, but no sound.
    for (int i = 0; i < 6; ++i) {
        Engine::Transform& platform = Object("Platform").GetTransform();
        platform.SetPosition(platform.Position() + glm::vec3(0.25f, 0, 0));
        world.Step(0.02);
    }
    EXPECT_TRUE(played.empty());
    // Six frames of 0.25 make 1.5: two silent steps are used up and 0.3 is left. After the release
    // two more frames bring it to 0.8, which is the one step heard below.
    EXPECT_NEAR(Steps().DistancePassed(), 1.5f - 2 * 0.6f, 1e-5f);
    Player().SetParent(nullptr, true);
    Walk({0.25f, 0, 0}, 2);
    EXPECT_EQ(played.size(), 1u) << "set free, the walker's steps sound again";
}

TEST_F(StepPlayerTest, TheWalkersOwnBodyIsNotTakenForTheGround) {
    // A character carries a capsule around the probe's start; the probe reads the floor beneath it.
    LoadWalk(DefaultSteps,
             R"(, { "type": "CapsuleCollider", "fields": { "_center": [0, 1, 0] } })");
    // No entry is named "Player", so a probe stopped by the walker's own capsule would find no
    // sounds and `played` would stay empty.
    Player().SetTag("Player");
    Walk({0.25f, 0, 0}, 3);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_TRUE(played[0].starts_with("+sounds/wood")) << played[0];
}

// Indexes in the reported field paths count from zero, and field names are matched by letter case,
// so "name" is unknown where "Name" is expected.
TEST_F(StepPlayerTest, AGroundWithoutStepSoundsFailsTheLevelNamingTheEntry) {
    struct Case {
        const char* steps;
        const char* message;
    } cases[] = {
        {R"([ { "Name": "Wood", "Steps": ["sounds/wood1.wav"] }, { "Name": "Stone", "Steps": [] } ])",
         R"(field "_groundSteps[1].Steps": ground "Stone" has no step sounds)"},
        {R"([ { "Name": "Wood" } ])",
         R"(field "_groundSteps[0].Steps": ground "Wood" has no step sounds)"},
        {R"([ { "Name": "Wood", "Steps": ["sounds/wood1.wav", null] } ])",
         R"(field "_groundSteps[0].Steps[1]": names no clip)"},
        {R"([ { "Name": "Wood", "Steps": ["sounds/none.wav"] } ])",
         R"(field "_groundSteps[0].Steps[0]")"},
        {R"([ { "name": "Wood", "Steps": ["sounds/wood1.wav"] } ])",
         R"(field "_groundSteps[0].name": unknown field)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.steps);
        Define(
            "Bad",
            {R"({ "name": "Player", "components": [ { "type": "StepPlayer", "fields": { "_groundSteps": )" +
             std::string(c.steps) + " } } ] }"});
        std::string error = world.LoadLevelNow("Bad");
        // Searched for as a part of the error, so a row may give only the field path and leave the
        // wording after it open, as the one with the missing file does.
        EXPECT_NE(error.find(R"(Bad.json: object "Player", component StepPlayer, )" +
                             std::string(c.message)),
                  std::string::npos)
            << error;
    }
}

}  // namespace

namespace {

// The shipped step sounds, as the levels name them: several of each kind, all mono (placed in 3D).
TEST_F(StepPlayerTest, AStepOnStonePlaysAShippedStoneClipAndOnWoodAWoodOne) {
    namespace fs = std::filesystem;
    // The macro must be a string literal, as it is joined to the path while compiling. A copy that
    // fails throws, which fails the test.
    fs::copy(DUSKROOM_SOURCE_DIR "/assets/sounds/steps",
             dir.Path() / "assets" / "sounds" / "steps");
    std::string steps = "[";
    for (const char* kind : {"Wood", "Stone"}) {
        // While the text is still just "[" its size is 1, so the comma is written only from the
        // second ground on.
        steps +=
            std::string(steps.size() > 1 ? "," : "") + R"({ "Name": ")" + kind + R"(", "Steps": [)";
        for (int i = 1; i <= 4; ++i)
            steps += std::string(i > 1 ? "," : "") + "\"sounds/steps/" + kind + std::to_string(i) +
                     ".ogg\"";
        steps += "] }";
    }
    LoadWalk(steps + "]");
    audio.SetCapture(true);
    struct Case {
        const char* ground;
        glm::vec3 at;
        const char* clip;
    } cases[] = {{"stone", {0, 0, 10}, "+sounds/steps/Stone"},
                 {"wood", {-3, 0, -3}, "+sounds/steps/Wood"}};
    // The level is not reloaded between rows, so the 0.1 left by the first joins the second's 0.7.
    // That makes 0.8, still one step. On the stone the walker's origin is 0.1 below the top and
    // the tile is found all the same, because the probe starts higher up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        PlaceAt(c.at);
        played.clear();
        audio.ClearCaptured();
        Walk({0.1f, 0, 0}, 7);  // 0.7 m: one step of 0.6 m
        ASSERT_EQ(played.size(), 1u);
        EXPECT_TRUE(played[0].starts_with(c.clip)) << played[0];
        Engine::AssetLoader& loader = assets;
        // Recorded step sounds carry a leading "+", which is not part of the asset path.
        auto clip = loader.Load<Engine::AudioClip>(played[0].substr(1));
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_GT(clip->Length(), 0.1);
        EXPECT_LT(clip->Length(), 1.0);
        // The capture was emptied just before the walk, so this peak comes from the frames of this
        // step. The absolute value counts swings to either side.
        float peak = 0.0f;
        for (float s : audio.Captured()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << "the step is heard";
    }
}

}  // namespace
