// The whole game played by the bot from the main menu, as CI plays it: a new game through to the
// epilogue and back at the menu, and a second game continued from a save in the prison (left by
// an earlier run of the game itself), each in English and in Russian. The checks read what the
// run left behind: its trace (levels loaded, the narrator's clips, the texts shown, the saved
// level after each load, the log's severities) and its analytics queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/EventStore.h"
#include "game/story/StoryConfig.h"
#include "tests/app/RunProcess.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

struct Case {
    const char* name;
    const char* lang;
    const char* walkthrough;
    const char* before;  // a run of the game that leaves the save this one starts from
    std::vector<std::string> levels;
    std::vector<std::string> unspoken;  // replies of levels this run does not play
    std::vector<std::string> respawns;  // analytics events of falls, in order
};

// The test's name in listings, rather than the case's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::vector<std::string> NewGameLevels = {"MainMenu", "StartRoom", "prison",  "Hexagons",
                                                "Corridor", "Epilogue",  "MainMenu"};
const std::vector<std::string> ContinuedLevels = {"MainMenu", "prison",   "Hexagons",
                                                  "Corridor", "Epilogue", "MainMenu"};
const std::vector<std::string> StudyReplies = {"Prolog",       "RoomStart",   "RoomFlowers",
                                               "RoomPiano",    "RoomPiano2",  "RoomDeath",
                                               "RoomOpenDoor", "RoomOnStairs"};

std::vector<Json> ReadTrace(const fs::path& file) {
    std::vector<Json> lines;
    std::istringstream in(TestSupport::ReadWholeFile(file));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(Json::parse(line));
    return lines;
}

// The queue's records as "type" or "type Name", oldest first.
std::vector<std::string> QueuedEvents(const fs::path& userDir) {
    std::string error;
    std::vector<std::string> warnings;
    auto store =
        Analytics::EventStore::Open((userDir / "analytics-adventure.db").string(), error, warnings);
    EXPECT_TRUE(store) << error;
    if (!store) return {};
    std::size_t discarded = 0;
    std::vector<std::string> events;
    for (const Analytics::StoredRecord& r : store->LoadAll(discarded, error)) {
        Json j = Json::parse(r.json);
        std::string event = j.value("event_type", "");
        const Json& properties = j["event_properties"];
        if (properties.is_object() && properties.contains("Name"))
            event += " " + properties["Name"].get<std::string>();
        events.push_back(event);
    }
    EXPECT_EQ(discarded, 0u);
    return events;
}

bool HasCyrillic(const std::string& text) {
    // Cyrillic letters are U+0400..U+04FF: lead bytes 0xD0..0xD3 in UTF-8.
    for (unsigned char c : text)
        if (c >= 0xD0 && c <= 0xD3) return true;
    return false;
}

bool HasLatin(const std::string& text) {
    for (unsigned char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

class WholeGame : public testing::TestWithParam<Case> {
protected:
    TestSupport::ProcessResult Play(const std::string& walkthrough, const std::string& lang,
                                    const fs::path& userDir, const fs::path& out) {
        return TestSupport::RunProcess(
            TestSupport::BuiltProgram("app/duskroom"),
            {"--headless", "--fixed-dt", "0.0333", "--seed", "3", "--lang", lang, "--walkthrough",
             std::string(DUSKROOM_SOURCE_DIR "/walkthroughs/") + walkthrough, "--user-dir",
             userDir.string(), "--trace", (out / "trace.jsonl").string(), "--frames", "40000"},
            out);
    }
};

TEST_P(WholeGame, TheBotPlaysFromTheMenuToTheEndAndBack) {
    const Case& c = GetParam();
    const fs::path scratch = TestSupport::ScratchFolder(std::string("whole_") + c.name);
    const fs::path user = scratch / "user";
    std::size_t earlierEvents = 0;
    if (c.before) {
        auto before = Play(c.before, c.lang, user, scratch / "before");
        ASSERT_EQ(before.exitCode, 0) << before.err;
        earlierEvents = QueuedEvents(user).size();
    }
    auto result = Play(c.walkthrough, c.lang, user, scratch / "run");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<Json> trace = ReadTrace(scratch / "run" / "trace.jsonl");

    std::vector<std::string> levels;
    std::map<std::string, int> spoken;
    // What analytics must have queued, in order, as the trace tells it: the menu's and each
    // level's load, and each reply as its clip starts.
    std::vector<std::string> expectedEvents;
    std::vector<std::string> savedAfterLoad;  // the saved level the bot saw after each load
    bool finished = false;
    const std::string voices = std::string("story/voices/") + c.lang + "/";
    for (const Json& line : trace) {
        const std::string kind = line["kind"];
        const std::string text = line["text"];
        if (kind == "levelLoad") {
            levels.push_back(text);
            savedAfterLoad.emplace_back();
            expectedEvents.push_back(text == "MainMenu" ? "LoadMenu" : "LoadScene " + text);
        } else if (kind == "sound" && line["context"] == "Narrator") {
            ASSERT_EQ(text.rfind(voices, 0), 0u) << "a voice not in " << c.lang << ": " << text;
            std::string reply = text.substr(voices.size(), text.find(".ogg") - voices.size());
            ++spoken[reply];
            expectedEvents.push_back("PlayStory " + reply);
        } else if (kind == "log") {
            finished = finished || text.find(" finished at frame ") != std::string::npos;
            const std::string severity = line["severity"];
            EXPECT_NE(severity, "error") << text;
            EXPECT_NE(severity, "exception") << text;
            const std::string saved = "done: waitSaved \"";
            if (auto at = text.find(saved); at != std::string::npos && !savedAfterLoad.empty() &&
                                            savedAfterLoad.back().empty()) {
                at += saved.size();
                savedAfterLoad.back() = text.substr(at, text.find('"', at) - at);
            }
            const std::string shown = "walkthrough: shown \"";
            if (text.rfind(shown, 0) == 0) {
                if (std::string(c.lang) == "en") {
                    EXPECT_FALSE(HasCyrillic(text)) << text;
                } else if (text.rfind(shown + "II\"", 0) != 0) {  // the pause button's sign
                    EXPECT_FALSE(
                        HasLatin(text.substr(shown.size(), text.rfind('"') - shown.size())))
                        << text;
                }
            }
        }
    }
    EXPECT_EQ(levels, c.levels);
    EXPECT_TRUE(finished) << "the walkthrough's end is not in the trace";

    // Each level saves itself; the menu saves nothing, so after its loads the bot sees the level
    // saved before (the earlier run's, or none on a first start).
    std::vector<std::string> expectedSaved;
    for (std::size_t i = 0; i < levels.size(); ++i)
        expectedSaved.push_back(levels[i] != "MainMenu" ? levels[i]
                                : i > 0                 ? levels[i - 1]
                                : c.before              ? "prison"
                                                        : "");
    EXPECT_EQ(savedAfterLoad, expectedSaved);

    for (const auto& [name, value] : Engine::EnumNames<StoryConfig::ReplyId>::values) {
        bool expected = std::find(c.unspoken.begin(), c.unspoken.end(), name) == c.unspoken.end();
        EXPECT_EQ(spoken[name], expected ? 1 : 0) << name;
    }

    std::vector<std::string> events = QueuedEvents(user);
    ASSERT_GE(events.size(), earlierEvents);
    std::vector<std::string> played, respawns;
    for (std::size_t i = earlierEvents; i < events.size(); ++i) {
        const std::string& e = events[i];
        if (e.size() > 7 && e.compare(e.size() - 7, 7, "Respawn") == 0)
            respawns.push_back(e);
        else if (e == "LoadMenu" || e.rfind("LoadScene ", 0) == 0 || e.rfind("PlayStory ", 0) == 0)
            played.push_back(e);
    }
    EXPECT_EQ(played, expectedEvents);
    EXPECT_EQ(respawns, c.respawns);
    fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(Runs, WholeGame,
                         testing::Values(Case{"NewGameEnglish",
                                              "en",
                                              "Game.json",
                                              nullptr,
                                              NewGameLevels,
                                              {"RoomDeath"},
                                              {"CorridorRespawn"}},
                                         Case{"NewGameRussianDyingOnce",
                                              "ru",
                                              "GameWithDeath.json",
                                              nullptr,
                                              NewGameLevels,
                                              {},
                                              {"CorridorRespawn"}},
                                         Case{"ContinuedEnglish",
                                              "en",
                                              "Continue.json",
                                              "NewGame.json",
                                              ContinuedLevels,
                                              StudyReplies,
                                              {"CorridorRespawn"}},
                                         Case{"ContinuedRussian",
                                              "ru",
                                              "Continue.json",
                                              "NewGame.json",
                                              ContinuedLevels,
                                              StudyReplies,
                                              {"CorridorRespawn"}}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
