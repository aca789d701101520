// levels/StartRoom.json played by the walkthrough bot through the on-screen stick, pad and use
// button, headless at a fixed step: from the wake-up to the fall into the prison, and a second
// run that looks at the girl, dies, wakes at the start and still gets out. The trace is read
// back: the narrator's replies, the puzzle steps the bot waited for, the death and wake-up, the
// level loads, and no error or exception anywhere.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/RunProcess.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Trace {
    std::vector<Json> entries;
    std::map<std::string, int> replies;  // narrator clips started, by reply name
    std::vector<std::string> levels;     // levels loaded, in order
    std::vector<std::string> faults;     // entries at error or exception level
    std::vector<std::string> done;       // the bot's finished steps

    bool Has(const std::string& part) const {
        for (const Json& e : entries)
            if (e["text"].is_string() &&
                e["text"].get<std::string>().find(part) != std::string::npos)
                return true;
        return false;
    }
    double TimeOf(const std::string& part) const {
        for (const Json& e : entries)
            if (e["text"].is_string() &&
                e["text"].get<std::string>().find(part) != std::string::npos)
                return e["time"].get<double>();
        return -1.0;
    }
};

class StartRoomWalkthrough : public testing::Test {
protected:
    void SetUp() override { scratch = TestSupport::ScratchFolder("startroom_walk"); }
    void TearDown() override { fs::remove_all(scratch); }

    Trace Play(const std::string& walkthrough, const std::string& lang) {
        fs::path trace = scratch / (walkthrough + "-" + lang + ".jsonl");
        auto result = TestSupport::RunProcess(
            TestSupport::BuiltProgram("app/duskroom"),
            {"--headless", "--fixed-dt", "0.0333", "--seed", "5", "--lang", lang, "--level",
             "StartRoom", "--walkthrough",
             std::string(DUSKROOM_SOURCE_DIR) + "/walkthroughs/" + walkthrough + ".json", "--trace",
             trace.string(), "--user-dir", (scratch / ("user-" + walkthrough)).string()},
            scratch / "run");
        EXPECT_EQ(result.exitCode, 0) << walkthrough << ": " << result.err;
        Trace t;
        std::istringstream in(TestSupport::ReadWholeFile(trace));
        for (std::string line; std::getline(in, line);) {
            Json e = Json::parse(line);
            std::string text = e["text"].is_string() ? e["text"].get<std::string>() : "";
            if (e["kind"] == "sound" && text.rfind("story/voices/" + lang + "/", 0) == 0) {
                std::string clip = text.substr(text.rfind('/') + 1);
                ++t.replies[clip.substr(0, clip.find(".ogg"))];
            }
            if (e["kind"] == "levelLoad") t.levels.push_back(text);
            if (e["severity"] == "error" || e["severity"] == "exception") t.faults.push_back(text);
            if (text.rfind("walkthrough: step ", 0) == 0)
                t.done.push_back(text.substr(text.find("done: ") + 6));
            t.entries.push_back(std::move(e));
        }
        return t;
    }

    // The room's replies, each spoken once; RoomDeath only in the run that dies.
    static void ExpectRoomReplies(const Trace& t, bool died) {
        for (const char* reply : {"RoomStart", "RoomFlowers", "RoomPiano", "RoomPiano2",
                                  "RoomOpenDoor", "RoomOnStairs"})
            EXPECT_EQ(t.replies.count(reply) ? t.replies.at(reply) : 0, 1) << reply;
        EXPECT_EQ(t.replies.count("RoomDeath") ? t.replies.at("RoomDeath") : 0, died ? 1 : 0);
    }
    // Every puzzle step of the room reached the progress store, in the chain's order.
    static void ExpectPuzzleSteps(const Trace& t) {
        const std::vector<std::string> steps = {
            "{\"Found\":\"NotesInBooks\"}",        "{\"Collected\":\"MopForVentNotes\"}",
            "{\"Activated\":\"NotesInVent\"}",     "{\"Found\":\"NotesUnderRug\"}",
            "{\"Found\":\"NotesOnPicture\"}",      "{\"Collected\":\"BottleOfWater\"}",
            "{\"Activated\":\"FlowerPot\"}",       "{\"Collected\":\"Room1DrawerKey\"}",
            "{\"Activated\":\"Room1DrawerDoor\"}", "{\"Activated\":\"Piano\"}",
            "{\"Activated\":\"DoorToStairs\"}"};
        std::size_t next = 0;
        for (const std::string& d : t.done)
            if (next < steps.size() && d == "waitProgress " + steps[next]) ++next;
        EXPECT_EQ(next, steps.size())
            << "stopped before waitProgress " << (next < steps.size() ? steps[next] : "");
    }
    static void ExpectTheFallIntoThePrison(const Trace& t) {
        ASSERT_GE(t.levels.size(), 1u);
        EXPECT_EQ(t.levels.front(), "StartRoom");
        EXPECT_TRUE(t.Has("InEndlessWay")) << "the stairs carried the player back";
        double falling = t.TimeOf("OnEnter Falling");
        ASSERT_GT(falling, 0.0) << "the stairs gave way";
        // The fall asks for the prison behind the black fade.
        ASSERT_EQ(t.levels.size(), 2u);
        EXPECT_EQ(t.levels.back(), "prison");
    }

    fs::path scratch;
};

TEST_F(StartRoomWalkthrough, TheBotSolvesTheStudyAndFallsDownTheEndlessStairsIntoThePrison) {
    Trace t = Play("StartRoom", "en");
    ExpectRoomReplies(t, false);
    ExpectPuzzleSteps(t);
    ExpectTheFallIntoThePrison(t);
    EXPECT_FALSE(t.Has("sounds/effects/DeathSting.ogg"));
    // The scares: the face by the vent, the shaking frame, the girl leaving the painting.
    for (const char* scare : {"ScreamFace.ogg", "FrameShake.ogg", "ScreamGirl.ogg"})
        EXPECT_TRUE(t.Has(scare)) << scare;
    EXPECT_TRUE(t.faults.empty()) << t.faults.front();
}

TEST_F(StartRoomWalkthrough, SeeingTheGirlKillsTheWakeUpKeepsTheProgressAndTheRoomIsStillSolved) {
    Trace t = Play("StartRoomDeath", "ru");
    ExpectRoomReplies(t, true);
    ExpectPuzzleSteps(t);
    ExpectTheFallIntoThePrison(t);
    double death = t.TimeOf("sounds/effects/DeathSting.ogg");
    ASSERT_GT(death, 0.0) << "she was seen and struck";
    // Taken away, given back at the start, and the notes found before the death still count:
    // the piano plays without finding them again.
    std::size_t off = 0, on = 0;
    for (std::size_t i = 0; i < t.done.size(); ++i) {
        if (t.done[i].rfind("waitControls false", 0) == 0) off = i;
        if (t.done[i].rfind("waitControls true", 0) == 0) on = i;
    }
    EXPECT_GT(off, 0u);
    EXPECT_GT(on, off);
    EXPECT_GT(t.TimeOf("story/voices/ru/RoomDeath.ogg"), death);
    EXPECT_TRUE(t.faults.empty()) << t.faults.front();
}

}  // namespace

namespace {

// The trace without the bot's own lines: what the game did.
std::vector<std::string> GameLines(const fs::path& trace) {
    std::vector<std::string> lines;
    std::istringstream in(TestSupport::ReadWholeFile(trace));
    for (std::string line; std::getline(in, line);)
        if (line.find("\"text\":\"walkthrough") == std::string::npos) lines.push_back(line);
    return lines;
}

TEST(StartRoomReplay, ARecordedWalkThroughTheStudyReplaysToTheSameTrace) {
    fs::path scratch = TestSupport::ScratchFolder("startroom_replay");
    const std::string program = TestSupport::BuiltProgram("app/duskroom");
    fs::path replay = scratch / "walk.replay";
    auto recorded = TestSupport::RunProcess(
        program,
        {"--headless", "--fixed-dt", "0.0333", "--seed", "9", "--lang", "en", "--level",
         "StartRoom", "--walkthrough",
         std::string(DUSKROOM_SOURCE_DIR) + "/walkthroughs/StartRoom.json", "--record",
         replay.string(), "--trace", (scratch / "live.jsonl").string(), "--user-dir",
         (scratch / "user1").string()},
        scratch / "run1");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // The use button's taps and each frame's length went into the recording.
    std::string text = TestSupport::ReadWholeFile(replay);
    EXPECT_NE(text.find("\"presses\":[[1,"), std::string::npos);
    EXPECT_NE(text.find("\"dt\":0.0333"), std::string::npos);
    long long frames = -1;  // the header line
    for (char c : text) frames += c == '\n';
    // Replayed at another step: the recorded frame lengths win, so the game runs the same.
    auto replayed = TestSupport::RunProcess(
        program,
        {"--headless", "--fixed-dt", "0.05", "--seed", "9", "--lang", "en", "--level", "StartRoom",
         "--replay", replay.string(), "--frames", std::to_string(frames), "--trace",
         (scratch / "replayed.jsonl").string(), "--user-dir", (scratch / "user2").string()},
        scratch / "run2");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    std::vector<std::string> live = GameLines(scratch / "live.jsonl"),
                             again = GameLines(scratch / "replayed.jsonl");
    ASSERT_GT(live.size(), 100u);
    EXPECT_EQ(live.size(), again.size());
    for (std::size_t i = 0; i < std::min(live.size(), again.size()); ++i)
        if (live[i] != again[i]) {
            ADD_FAILURE() << "line " << i << " differs:\n live:   " << live[i]
                          << "\n replay: " << again[i];
            break;
        }
    EXPECT_NE(live.back().find("\"activeLevel\":\"prison\""), std::string::npos) << live.back();
    fs::remove_all(scratch);
}

}  // namespace
