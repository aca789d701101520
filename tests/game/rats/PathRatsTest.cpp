// Single rats and the menu rat running along paths, and the per-rat shader offset.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderProperty.h"
#include "game/rats/MenuRat.h"
#include "game/rats/RatRandomizeOffset.h"
#include "game/rats/SingleRat.h"
#include "tests/engine/level/UnsetFields.h"
#include "tests/game/rats/RatFixture.h"

namespace {

using Engine::LogLevel;
using Game::Rats::MenuRat;
using Game::Rats::SingleRat;
using RatTest::ExpectNear;
using RatTest::MaterialOf;
using RatTest::PathObject;

// Materials are told apart by the red of their _Color alone. Both values are exact in a float and
// can be compared with ==.
constexpr float RunRed = 1.0f;
constexpr float StopRed = 0.5f;

// A frame in which the rat was not moved, and where it went next.
struct Hold {
    // The x at which the rat stood, the number of steps that left it there, and the x after the
    // first step that moved it. The last stays 0 if the frames run out during the hold.
    float x = 0.0f;
    int frames = 0;
    float resumedAt = 0.0f;
    bool operator==(const Hold&) const = default;
};

// Lets gtest print a readable list of holds when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Hold& h) {
    return out << "{x " << h.x << ", " << h.frames << " frames, then " << h.resumedAt << "}";
}

class PathRatsTest : public RatTest::RatFixture {
protected:
    PathRatsTest() { WriteClip("squeak", 0.05); }

    // A path from (0,0,0) to (8,0,0) with samples on every whole unit, then a rat on it.
    void LoadSingleRat(const std::string& wayStops, float speed,
                       const std::string& squeakRange = R"({ "_min": 1000, "_max": 1000 })") {
        // Path and rat share one level because the rat names its spline by object name, while "."
        // points a field at the rat's own object. The default squeak range of 1000 s lies far
        // beyond the 17.5 s of the longest test that uses it, so squeaks stay out of the movement
        // tests.
        Load({PathObject("Path", {{0, 0, 0}, {8, 0, 0}}, 9),
              R"({ "name": "Rat", "components": [
                  { "type": "MeshRenderer", "fields": { "_material": )" +
                  MaterialOf(RunRed) + R"( } },
                  { "type": "AudioSource" },
                  { "type": "PlaySoundAction", "fields": { "_startType": "PlayShot", "_clips": ["sounds/squeak.wav"] } },
                  { "type": "SingleRat", "fields": { "_transform": ".", "_renderer": ".",
                      "_runMaterial": )" +
                  MaterialOf(RunRed) + R"(, "_stopMaterial": )" + MaterialOf(StopRed) + R"(,
                      "_spine": "Path", "_wayStops": )" +
                  wayStops + R"(, "_playNormalSound": ".",
                      "_playSoundEverySeconds": )" +
                  squeakRange + R"(, "_speed": )" + std::to_string(speed) + " } } ] }"});
    }

    float MaterialRed(const std::string& path) {
        static const int color = Engine::ShaderProperty::Id("_Color");
        return Get<Engine::MeshRenderer>(path).SharedMaterial()->GetColor(color).r;
    }

    // Steps `frames` frames of `delta` and lists every run of frames in which the rat's x stayed.
    std::vector<Hold> Holds(int frames, double delta) {
        std::vector<Hold> holds;
        // Taken before the first step, so a first frame without movement counts as a hold as well.
        float last = PositionOf("Rat").x;
        bool holding = false;
        for (int i = 0; i < frames; ++i) {
            world.Step(delta);
            const float x = PositionOf("Rat").x;
            // Exact comparison works because a rat that is not placed keeps the very same x. For a
            // stop at 2 with steps of 0.25, frame 8 moves it to 2 and is no hold. Frames 9 to 12
            // open {2, 0, 0} and count it up to 4, and frame 13 closes it with 2.5. The jump from
            // 8 back to 0.25 counts as a move like any other.
            if (x == last) {
                if (!holding) holds.push_back({x, 0, 0.0f});
                holding = true;
                ++holds.back().frames;
            } else {
                if (holding) holds.back().resumedAt = x;
                holding = false;
            }
            last = x;
        }
        return holds;
    }
};

TEST_F(PathRatsTest, ASingleRatRunsAlongItsPathAtItsSpeedAndStartsAnotherLap) {
    LoadSingleRat("[]", 2.0f);
    std::vector<float> xs;
    // 2 units/s * 0.25 s is 0.5 a frame, so 16 frames cover the 8 units, one more stands at the
    // end and the 18th begins the next lap.
    for (int i = 0; i < 18; ++i) {
        world.Step(0.25);
        xs.push_back(PositionOf("Rat").x);
        EXPECT_EQ(PositionOf("Rat").y, 0.0f);
        EXPECT_EQ(PositionOf("Rat").z, 0.0f);
    }
    // Half a unit a frame up to the end; the step past the end does not place it, the next one
    // starts the new lap from the first sample.
    const std::vector<float> expected{0.5f, 1,    1.5f, 2,    2.5f, 3,    3.5f, 4, 4.5f,
                                      5,    5.5f, 6,    6.5f, 7,    7.5f, 8,    8, 0.5f};
    EXPECT_EQ(xs, expected);
    // Running along +x it lies with its back up and its nose (-y) ahead.
    const Engine::Transform& rat = Object("Rat").GetTransform();
    // The model's nose is its -y axis, so running along +x turns its up axis to -x, and its
    // forward axis points at the sky.
    ExpectNear(rat.Forward(), {0, 1, 0}, "back up");
    ExpectNear(rat.Up(), {-1, 0, 0}, "nose ahead");
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(PathRatsTest, ASingleRatStandsAtItsWayStopsInListOrderOnEveryLap) {
    struct Case {
        const char* stops;
        std::vector<Hold> holds;
    };
    // Speed 1 at 0.25 s a frame: each stop of 1 s holds 4 frames; the step that reached it
    // counts, so the rat resumes a step further on. The end of the lap holds one frame.
    const std::vector<Case> cases{
        {R"([ { "Distance": 2, "StopTime": 1 }, { "Distance": 5, "StopTime": 1 } ])",
         {{2, 4, 2.5f}, {5, 4, 5.5f}, {8, 1, 0.25f}, {2, 4, 2.5f}, {5, 4, 5.5f}}},
        // A later stop below an earlier one is reached at once when the earlier one ends.
        {R"([ { "Distance": 5, "StopTime": 1 }, { "Distance": 2, "StopTime": 1 } ])",
         {{5, 8, 5.75f}, {8, 1, 0.25f}, {5, 8, 5.75f}}},
        // A stop of no time holds that one frame only; a lap is then 34 frames.
        {R"([ { "Distance": 2, "StopTime": 0 }, { "Distance": 4, "StopTime": 0.5 } ])",
         {{2, 1, 2.5f}, {4, 2, 4.5f}, {8, 1, 0.25f}, {2, 1, 2.5f}, {4, 2, 4.5f}, {8, 1, 0.25f}}},
    };
    // Loading again gives each case a fresh rat at the start of its path and of its stop list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stops);
        LoadSingleRat(c.stops, 1.0f);
        // 70 frames are 17.5 s. The first case has a lap of 39 frames, so its second lap is cut
        // off after the stop at 5. The last case fits two laps of 34 frames, and frame 69 closes
        // its final hold at 0.25.
        EXPECT_EQ(Holds(70, 0.25), c.holds);
    }
}

TEST_F(PathRatsTest, TheStopMaterialShowsFromAStopUntilAPositiveStandingTimeRunsOut) {
    LoadSingleRat(R"([ { "Distance": 2, "StopTime": 0 }, { "Distance": 4, "StopTime": 0.5 } ])",
                  1.0f);
    std::vector<float> reds;
    for (int i = 0; i < 20; ++i) {
        world.Step(0.25);
        reds.push_back(MaterialRed("Rat"));
    }
    // Frame 9 reaches 2 (no standing time), frame 17 reaches 4, frame 19 runs on.
    std::vector<float> expected(20, RunRed);
    // Frames count from 1 and the list from 0. The stop at 2 has no standing time to run out, so
    // its material stays on while the rat runs from 2 to 4. The 0.5 s at 4 do run out, and frame
    // 19 is back to the run material.
    for (int frame = 9; frame <= 18; ++frame)
        expected[static_cast<std::size_t>(frame - 1)] = StopRed;
    EXPECT_EQ(reds, expected);
    // Frame 20 is one step past the end of the second stop.
    EXPECT_FALSE(Get<SingleRat>("Rat").IsStanding());
}

TEST_F(PathRatsTest, ASingleRatSqueaksAtRandomPausesWithinItsRangeWhetherItRunsOrStands) {
    const std::string stops = R"([ { "Distance": 1, "StopTime": 20 } ])";
    const std::string range = R"({ "_min": 0.5, "_max": 1.5 })";
    const double delta = 0.05;
    std::vector<std::vector<double>> runs;
    for (int run = 0; run < 2; ++run) {
        // Seeded before the level loads, so that numbers drawn during loading repeat in both runs
        // as well.
        Engine::Random::Seed(5);
        LoadSingleRat(stops, 1.0f, range);
        std::vector<double> times;
        // The listener holds a reference to times, which lives for one pass of the loop, so it is
        // taken off again below before the pass ends.
        audio.soundStarted.push_back(
            [&](const Engine::SoundStarted&) { times.push_back(world.Clock().Time()); });
        // Times are kept relative to the start of the run, so that the two runs can be compared
        // whatever the clock read when each began.
        const double start = world.Clock().Time();
        Steps(800, delta);
        audio.soundStarted.pop_back();
        for (double& t : times) t -= start;
        runs.push_back(times);
    }
    const std::vector<double>& times = runs[0];
    // 40 s at one squeak every 0.5 to 1.5 s, most of it standing at the stop.
    ASSERT_GE(times.size(), 26u);
    // 800 frames of 0.05 s are 40 s. 40 / 1.5 rounded down gives the lower bound of 26, and 40 /
    // 0.5 gives the upper bound of 80.
    ASSERT_LE(times.size(), 80u);
    std::set<long> pauses;
    EXPECT_GT(times[0], 0.5 - 1e-6);
    // A squeak can only start on a frame, so it may come up to one delta late. The 1e-6 absorbs
    // rounding in the summed time.
    EXPECT_LE(times[0], 1.5 + delta + 1e-6);
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double pause = times[i] - times[i - 1];
        // Drawn in [0.5, 1.5] and heard in the first frame past it.
        EXPECT_GT(pause, 0.5 - 1e-6) << "pause " << i;
        EXPECT_LE(pause, 1.5 + delta + 1e-6) << "pause " << i;
        // Counted in whole frames, so that rounding noise does not make equal pauses look
        // different. Pauses of 0.5 to 1.5 s are about 10 to 31 frames, which leaves ample room for
        // 8 different values.
        pauses.insert(std::lround(pause / delta));
    }
    EXPECT_GE(pauses.size(), 8u) << "the pauses are drawn afresh, not repeated";
    // At speed 1 the rat reaches its stop at about 1 s and stands there for 20 s, so the window
    // from 2 to 20 s lies wholly within the standing time.
    EXPECT_TRUE(std::any_of(times.begin(), times.end(), [](double t) {
        return t > 2.0 && t < 20.0;
    })) << "it squeaks while it stands";
    EXPECT_EQ(runs[0], runs[1]) << "the same seed gives the same squeaks";
    for (const std::string& clip : played) EXPECT_EQ(clip, "+sounds/squeak.wav");
}

TEST_F(PathRatsTest, ASingleRatWithoutItsReferencesFailsTheLevelNamingEach) {
    Define("Test",
           {R"({ "name": "Rat", "components": [ { "type": "SingleRat", "fields": { "_speed": 1,
            "_playSoundEverySeconds": { "_min": 0, "_max": 0 } } } ] })"});
    // Speed and squeak range are given in the text, so they are not among the names expected. The
    // renderer and both materials are left out of the text too, yet the list does not ask for
    // them.
    EXPECT_TRUE(LevelTest::NamesUnsetFields(world.LoadLevelNow("Test"), "Test.json", "Rat",
                                            "SingleRat",
                                            {"_transform", "_spine", "_playNormalSound"}));
}

class MenuRatTest : public RatTest::RatFixture {
protected:
    void LoadMenu() {
        Load({PathObject("ToDoor", {{0, 0, 0}, {5, 0, 5}}, 2),
              PathObject("Across", {{0, 0, 0}, {0, 0, 3}}, 2),
              R"({ "name": "Rat", "position": [9, 9, 9], "components": [
                  { "type": "MeshRenderer", "fields": { "_material": )" +
                  MaterialOf(StopRed) + R"( } },
                  { "type": "MenuRat", "fields": { "_transform": ".", "_renderer": ".",
                      "_runMaterial": )" +
                  MaterialOf(RunRed) + R"(, "_speed": 2 } } ] })"});
    }
    float MaterialRed() {
        static const int color = Engine::ShaderProperty::Id("_Color");
        return Get<Engine::MeshRenderer>("Rat").SharedMaterial()->GetColor(color).r;
    }
};

TEST_F(MenuRatTest, StaysIdleUntilGivenAPathThenRunsItOnceAndSwitchesOff) {
    LoadMenu();
    MenuRat& rat = Get<MenuRat>("Rat");
    Steps(4, 0.25);
    EXPECT_EQ(PositionOf("Rat"), glm::vec3(9, 9, 9)) << "no path yet";
    EXPECT_EQ(MaterialRed(), StopRed);

    rat.GoTo(Get<Game::Rats::Spline>("Across"));
    // Checked before any step, so GoTo itself has to set the material rather than the next update.
    EXPECT_EQ(MaterialRed(), RunRed) << "the run material comes with the path";
    // Compares addresses: the rat refers to the spline in the level, not to a copy.
    EXPECT_EQ(rat.ChosenPath(), &Get<Game::Rats::Spline>("Across"));
    std::vector<float> zs;
    // Speed 2 at 0.25 s a frame covers the 3 units in six frames. Reaching the end exactly does
    // not finish the run, so the rat is still enabled at z = 3.
    for (int i = 0; i < 6; ++i) {
        world.Step(0.25);
        zs.push_back(PositionOf("Rat").z);
        EXPECT_EQ(PositionOf("Rat").x, 0.0f) << "on the chosen path, not the other";
        EXPECT_TRUE(rat.Enabled());
    }
    EXPECT_EQ(zs, (std::vector<float>{0.5f, 1, 1.5f, 2, 2.5f, 3}));
    ExpectNear(Object("Rat").GetTransform().Up(), {0, 0, -1}, "nose along the path");

    // This step would take it to 3.5, past the length of 3. It ends the run without placing the
    // rat again, and z keeps its 3.
    world.Step(0.25);
    EXPECT_FALSE(rat.Enabled()) << "past the end it switches itself off";
    Steps(10, 0.25);
    EXPECT_EQ(PositionOf("Rat"), glm::vec3(0, 0, 3)) << "and stays where it was last placed";
    EXPECT_EQ(ExceptionCount(), 0);
}

using RatRandomizeOffsetTest = RatTest::RatFixture;

TEST_F(RatRandomizeOffsetTest, EachRatGetsItsOwnOffsetThroughABlockAndTheMaterialStaysShared) {
    // The tail of an object's text, joined to an opening that gives only the name, so A and B
    // differ in nothing else.
    const std::string rat =
        R"(, "components": [ { "type": "MeshRenderer" }, { "type": "RatRandomizeOffset" } ] })";
    Load({R"({ "name": "A")" + rat, R"({ "name": "B")" + rat,
          R"({ "name": "Bare", "components": [ { "type": "RatRandomizeOffset" } ] })"});
    auto shared = std::make_shared<Engine::Material>("Rat");
    auto& a = Get<Engine::MeshRenderer>("A");
    auto& b = Get<Engine::MeshRenderer>("B");
    // Both renderers get the same material before the first step, so an offset written to the
    // material instead of the block would reach both rats and be caught below.
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    Steps(2);
    const int offset = Game::Rats::RatRandomizeOffset::Offset();
    // Asking for the same property name gives the same id, so the offset is filed under the name
    // _Offset.
    EXPECT_EQ(offset, Engine::ShaderProperty::Id("_Offset"));
    ASSERT_TRUE(a.Block().HasFloat(offset));
    ASSERT_TRUE(b.Block().HasFloat(offset));
    const float va = a.Block().GetFloat(offset), vb = b.Block().GetFloat(offset);
    // Two separate draws are expected to differ, while each has to lie within 0 to 500.
    EXPECT_NE(va, vb);
    for (float v : {va, vb}) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 500.0f);
    }
    EXPECT_EQ(a.SharedMaterial(), shared) << "not copied";
    EXPECT_EQ(b.SharedMaterial(), shared);
    // Having no material of its own shows that setting the offset did not make the renderer clone
    // the shared one.
    EXPECT_FALSE(a.HasOwnMaterial());
    EXPECT_FALSE(shared->HasFloat(offset)) << "the shared material is left alone";
    // A rat without a renderer has nowhere to put its offset. It logs a warning with the object
    // and component name, while A and B in the same level still get theirs.
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "Bare:RatRandomizeOffset: no mesh renderer"));
}

}  // namespace
