// Walkthrough files and the bot that plays them through the on-screen controls: the reader's
// errors name the file, the step and the field; the program plays a fixture room's walkthrough
// to its end and exits 0, and a step that cannot be met exits 1 naming the step and its wait.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Walkthrough.h"
#include "tests/app/RunProcess.h"

namespace {

namespace fs = std::filesystem;
using App::Walkthrough;
using App::WalkthroughStep;

TEST(WalkthroughFile, EveryKindOfStepIsRead) {
    Walkthrough w;
    std::string error;
    // One step of each kind, plus the second forms of "walk" and "look", which take an object path
    // instead of coordinates. The checks below use indexes from 0, so a step inserted in the
    // middle shifts all those after it.
    ASSERT_TRUE(Walkthrough::Parse(R"({ "level": "X", "steps": [
        { "wait": 1.5 }, { "walk": [[1, 2], [3, 4]], "within": 0.5, "upTo": 3 }, { "walk": "Room/Desk" },
        { "look": [0, 1.5, 2] }, { "look": "Room/Vent", "offset": [0, 0.1, 0] }, { "turn": [180, 10] },
        { "use": "Room/Piano", "timeout": 4, "note": "play it" }, { "tap": "Overlay/Panel/NewGame" },
        { "waitReply": "RoomPiano2" }, { "waitProgress": { "Collected": "Room1DrawerKey" } },
        { "waitControls": false }, { "waitActive": "Room/Girl", "value": false }, { "waitLog": "Falling" },
        { "expectLevel": "prison" }, { "waitNear": "Lift", "point": [0, 55], "within": 0.1 } ] })",
                                   "w.json", w, error))
        << error;
    ASSERT_EQ(w.steps.size(), 15u);
    EXPECT_EQ(w.steps[1].points.size(), 2u);
    EXPECT_FLOAT_EQ(w.steps[1].within, 0.5f);
    EXPECT_DOUBLE_EQ(w.steps[1].upTo, 3.0);
    // The field `path` serves several kinds of step: here the object to walk to, in step 13 the
    // level name "prison", and in step 14 the object to be near.
    EXPECT_EQ(w.steps[2].path, "Room/Desk");
    EXPECT_TRUE(w.steps[3].hasPoint);
    EXPECT_FLOAT_EQ(w.steps[4].aimOffset.y, 0.1f);
    EXPECT_DOUBLE_EQ(w.steps[6].timeout, 4.0);
    EXPECT_NE(w.steps[6].description.find("play it"), std::string::npos);
    EXPECT_EQ(w.steps[8].kind, WalkthroughStep::Kind::WaitReply);
    EXPECT_EQ(w.steps[9].progressKind, "Collected");
    EXPECT_FALSE(w.steps[10].value);
    EXPECT_FALSE(w.steps[11].value);
    EXPECT_EQ(w.steps[13].path, "prison");
    EXPECT_EQ(w.steps[14].path, "Lift");
    // Points are written [x, z] but held in a two-number vector, so the 55 of [0, 55] is found in
    // `y`. Using at(0) turns an empty list into an exception instead of an invalid read.
    EXPECT_FLOAT_EQ(w.steps[14].points.at(0).y, 55.0f);
    EXPECT_FLOAT_EQ(w.steps[14].within, 0.1f);
}

// Each text is expected to fail with the message beside it. Messages count steps from 1, so the
// bad second entry of [wait, jump] is "step 2", while positions inside a field count from 0: the
// "a" in [[0, 0], [1, "a"]] is "walk[1][1]".
TEST(WalkthroughFile, ABadStepNamesTheFileTheStepAndTheField) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{", "w.json: not valid JSON"},
        {R"({ "steps": [] })", "w.json: expected an object with a non-empty \"steps\" list"},
        {R"({ "steps": [ { "wait": 1 } ], "speed": 2 })", "w.json: unknown field \"speed\""},
        {R"({ "steps": [ { "wait": 1 }, { "jump": 1 } ] })", "w.json: step 2: says nothing to do"},
        {R"({ "steps": [ { "wait": 1, "walk": [0, 0] } ] })",
         "w.json: step 1, field \"walk\": a step does one thing"},
        {R"({ "steps": [ { "walk": [0] } ] })",
         "w.json: step 1, field \"walk\": expected a point [x, z]"},
        {R"({ "steps": [ { "walk": [[0, 0], [1, "a"]] } ] })",
         "w.json: step 1, field \"walk[1][1]\": expected a number"},
        {R"({ "steps": [ { "use": "Room/Piano", "within": 1 } ] })",
         "w.json: step 1, field \"within\": is not a field of a \"use\" step"},
        {R"({ "steps": [ { "wait": 1, "timeout": -1 } ] })",
         "w.json: step 1, field \"timeout\": must lie between"},
        {R"({ "steps": [ { "waitReply": "RoomPiano3" } ] })",
         "w.json: step 1, field \"waitReply\": \"RoomPiano3\" is not a narrator reply"},
        {R"({ "steps": [ { "waitProgress": { "Used": "Piano" } } ] })",
         "w.json: step 1, field \"waitProgress.Used\": must be Found, Collected or Activated"},
        {R"({ "steps": [ { "waitProgress": { "Found": "Pianola" } } ] })",
         "w.json: step 1, field \"waitProgress.Found\": \"Pianola\" is not a puzzle element"},
        {R"({ "steps": [ { "waitNear": "Lift" } ] })",
         "w.json: step 1, field \"point\": is missing"},
        {R"({ "steps": [ { "tap": "" } ] })",
         "w.json: step 1, field \"tap\": expected a non-empty string"},
    };
    for (const Case& c : cases) {
        Walkthrough w;
        std::string error;
        EXPECT_FALSE(Walkthrough::Parse(c.text, "w.json", w, error)) << c.text;
        // The message has to begin with the expected text; what follows is free, which is why
        // "must lie between" can stop before the limits.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << "\n gave: " << error;
    }
}

// "play" brings another file's steps in its place, from the including file's folder; a file
// that plays itself, or one that cannot be read, is an error naming the step that played it.
TEST(WalkthroughFile, PlayedFilesAreReadInPlaceAndLoopsAreRefused) {
    const fs::path dir = TestSupport::ScratchFolder("walkthrough_play");
    fs::create_directories(dir / "levels");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before Read opens it.
    std::ofstream(dir / "Game.json")
        << R"({ "level": "MainMenu", "steps": [ { "wait": 1 }, { "play": "levels/Room.json" },
                 { "waitSaved": "Room" } ] })";
    std::ofstream(dir / "levels" / "Room.json")
        << R"({ "level": "Room", "steps": [ { "waitReply": "RoomStart" }, { "wait": 2 } ] })";
    Walkthrough w;
    std::string error;
    ASSERT_TRUE(Walkthrough::Read((dir / "Game.json").string(), w, error)) << error;
    // The level of the outer file stands; the "Room" named by the played file does not replace it.
    EXPECT_EQ(w.level, "MainMenu");
    // The "play" step leaves no entry of its own: wait, the two steps of Room.json, then waitSaved
    // make four.
    ASSERT_EQ(w.steps.size(), 4u);
    EXPECT_EQ(w.steps[1].kind, WalkthroughStep::Kind::WaitReply);
    // `origin` counts within the step's own file, so the second step of the merged list is still
    // step 1 of Room.json. `playedBy` points to the step that brought it in, and stays empty for
    // steps of the outer file.
    EXPECT_EQ(w.steps[1].origin, (dir / "levels" / "Room.json").string() + ": step 1");
    EXPECT_EQ(w.steps[2].playedBy, (dir / "Game.json").string() + ": step 2");
    EXPECT_EQ(w.steps[3].kind, WalkthroughStep::Kind::WaitSaved);
    EXPECT_TRUE(w.steps[3].playedBy.empty());

    struct Case {
        const char* game;
        const char* room;
        const char* expected;  // after "<dir>/Game.json: step 1, field "play": "
    } cases[] = {
        {R"({ "steps": [ { "play": "levels/Room.json" } ] })",
         R"({ "steps": [ { "play": "../Game.json" } ] })",
         "/levels/Room.json: step 1, field \"play\": \""},
        {R"({ "steps": [ { "play": "levels/None.json" } ] })", "{}",
         "/levels/None.json: cannot be read"},
        {R"({ "steps": [ { "play": "levels/Room.json", "timeout": 3 } ] })", "{}",
         "field \"timeout\": is not a field of a \"play\" step"},
    };
    // Both files are overwritten for each case, since opening an ofstream truncates by default.
    // The "{}" rooms are mere fillers: the expected errors are about the unreadable None.json and
    // the extra "timeout" field.
    for (const Case& c : cases) {
        std::ofstream(dir / "Game.json") << c.game;
        std::ofstream(dir / "levels" / "Room.json") << c.room;
        EXPECT_FALSE(Walkthrough::Read((dir / "Game.json").string(), w, error)) << c.game;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.game << "\n gave: " << error;
    }
    // `error` still holds the message of the last case here, so this checks that a refused field
    // on a "play" step is also reported with its file and step.
    EXPECT_NE(error.find("Game.json: step 1"), std::string::npos) << error;
    fs::remove_all(dir);
}

// Runs the built program on a walkthrough. Every test gets an emptied folder of its own for user
// files, log and captured output, so nothing saved by one test can reach the next.
class WalkthroughProgram : public testing::Test {
protected:
    void SetUp() override { scratch = TestSupport::ScratchFolder("walkthrough"); }
    void TearDown() override { fs::remove_all(scratch); }

    // Fixed step and seed keep runs repeatable. The 3000 frames of 0.0333 s cap a run at about 100
    // s of game time, so step timeouts have to be well below that to be what ends it. The captured
    // stdout and stderr go to the "run" subfolder, apart from the log. Two calls in one test share
    // the user folder and the log path.
    TestSupport::ProcessResult Play(const fs::path& walkthrough) {
        return TestSupport::RunProcess(
            TestSupport::BuiltProgram("app/duskroom"),
            {"--headless", "--fixed-dt", "0.0333", "--seed", "3", "--lang", "en", "--levels",
             DUSKROOM_FIXTURES_DIR "/levels/demo", "--level", "Sandbox", "--walkthrough",
             walkthrough.string(), "--user-dir", (scratch / "user").string(), "--log",
             (scratch / "log.txt").string(), "--frames", "3000"},
            scratch / "run");
    }

    fs::path scratch;
};

TEST_F(WalkthroughProgram, TheBotSolvesTheSandboxThroughStickPadAndUseButton) {
    auto result = Play(DUSKROOM_FIXTURES_DIR "/walkthroughs/Sandbox.json");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string log = TestSupport::ReadWholeFile(scratch / "log.txt");
    // Ties the run to the fixture's own numbering: its step 11 has to remain the wait for "OPEN
    // DOOR", so adding or removing an earlier step there means changing this text.
    EXPECT_NE(log.find("walkthrough: step 11 done: waitLog \"OPEN DOOR\""), std::string::npos)
        << log;
    EXPECT_NE(log.find("finished at frame"), std::string::npos);
    // Exit code 0 only shows that the steps were met; errors logged along the way are looked for
    // separately.
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[exception]"), std::string::npos) << log;
}

TEST_F(WalkthroughProgram, AStepThatTimesOutExitsOneNamingTheStepAndItsWait) {
    fs::path file = scratch / "stuck.json";
    // The first step can be met, so the failure has to be reported as step 2, which shows that the
    // count goes on past finished steps. The message prints the step's JSON without spaces and the
    // timeout of 1 as "1.0 s".
    std::ofstream(file) << R"({ "steps": [ { "wait": 0.2 },
        { "waitProgress": { "Activated": "Piano" }, "timeout": 1 } ] })";
    auto result = Play(file);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(
        result.err.find(
            "step 2 (waitProgress {\"Activated\":\"Piano\"}) timed out after 1.0 s waiting for "
            "Piano to be Activated in the progress store"),
        std::string::npos)
        << result.err;
    // An object that is not there: the message says so.
    std::ofstream(file) << R"({ "steps": [ { "use": "Room/Piano", "timeout": 0.5 } ] })";
    // The same file now holds only the new step, because reopening it dropped the old content.
    result = Play(file);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("waiting for the object \"Room/Piano\", which is not in the level"),
              std::string::npos)
        << result.err;
}

TEST_F(WalkthroughProgram, AnUnreadableWalkthroughIsAFlagError) {
    // The scratch folder starts out empty, so this file is sure not to exist. The exit code is 2,
    // as distinct from the 1 of a walkthrough that started and then failed.
    auto result = Play(scratch / "missing.json");
    EXPECT_EQ(result.exitCode, 2);
    // The flag and the end of the path are looked for separately, since the scratch folder's
    // changing path may stand between them.
    EXPECT_NE(result.err.find("--walkthrough: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("missing.json: cannot be read"), std::string::npos) << result.err;
}

}  // namespace
