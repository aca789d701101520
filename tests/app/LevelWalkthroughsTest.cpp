// The bot plays the prison, the hexagon hall, the corridor and the epilogue from arrival to the
// next level's load through the on-screen controls (walkthroughs/), headless as CI plays them; the
// log shows every reply and puzzle step it waited for, the deaths it waited out and the level it
// asked for, and no error.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/RunProcess.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* level;
    std::vector<std::string> expected;  // lines of the log, in any order
};

// The test's name in listings, rather than the case's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.level; }

class LevelWalkthroughs : public testing::TestWithParam<Case> {};

TEST_P(LevelWalkthroughs, TheBotPlaysTheLevelToTheNextOne) {
    const Case& c = GetParam();
    const fs::path scratch = TestSupport::ScratchFolder(std::string("walk_") + c.level);
    auto result = TestSupport::RunProcess(
        TestSupport::BuiltProgram("app/duskroom"),
        {"--headless", "--fixed-dt", "0.0333", "--seed", "3", "--lang", "en", "--level", c.level,
         "--walkthrough", std::string(DUSKROOM_SOURCE_DIR "/walkthroughs/") + c.level + ".json",
         "--user-dir", (scratch / "user").string(), "--log", (scratch / "log.txt").string(),
         "--frames", "9000"},
        scratch / "run");
    const std::string log = TestSupport::ReadWholeFile(scratch / "log.txt");
    ASSERT_EQ(result.exitCode, 0) << result.err << log;
    EXPECT_NE(log.find("finished at frame"), std::string::npos) << log;
    for (const std::string& line : c.expected)
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(log.find("[exception]"), std::string::npos) << log;
    fs::remove_all(scratch);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelWalkthroughs,
    testing::Values(Case{"prison",
                         {"waitReply \"PrisonStart\"", "waitReply \"PrisonLock\"",
                          "waitReply \"PrisonTouchRat\"",
                          "waitProgress {\"Found\":\"PrisonRatNote\"}",
                          "waitProgress {\"Activated\":\"PrisonBrick\"}",
                          "waitReply \"PrisonFoundBrick\"", "waitReply \"PrisonFoundCache\"",
                          "waitProgress {\"Collected\":\"PrisonScrewdriver\"}",
                          "waitControls false", "expectLevel \"Hexagons\""}},
                    Case{"Hexagons",
                         {"waitReply \"HexStart\"", "waitReply \"HexFirstRune\"",
                          "waitProgress {\"Activated\":\"HexRune5\"}", "waitReply \"HexAllRunes\"",
                          "expectLevel \"Corridor\""}},
                    Case{"Corridor",
                         {"waitReply \"CorridorStart\"", "waitReply \"CorridorGates\"",
                          "waitNear \"Player\" (the fall wakes the player at the last gate)",
                          "waitNear \"Shuttle\"", "waitNear \"Lift\"", "expectLevel \"Epilogue\""}},
                    Case{"Epilogue",
                         {"waitReply \"EpilogueStart\"", "waitReply \"EpilogueComplete\"",
                          "expectLevel \"MainMenu\""}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.level); });

}  // namespace
