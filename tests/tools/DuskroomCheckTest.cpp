// duskroom-check on folders of good and broken levels, and on the game's own levels.

#include <gtest/gtest.h>

#include "tests/app/RunProcess.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::RunProcess;

const std::string Check = TestSupport::BuiltProgram("tools/duskroom-check");
const fs::path CheckLevels = fs::path(DUSKROOM_FIXTURES_DIR) / "levels" / "check";

class DuskroomCheck : public testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, so tests of this fixture do not share one
        // that TearDown deletes.
        scratch = TestSupport::ScratchFolder(
            std::string("check_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(scratch); }
    TestSupport::ProcessResult Run(const std::vector<std::string>& args) {
        return RunProcess(Check, args, scratch);
    }

    fs::path scratch;
};

TEST_F(DuskroomCheck, AFolderOfGoodLevelsPasses) {
    auto result = Run({(CheckLevels / "good").string()});
    EXPECT_EQ(0, result.exitCode) << result.out << result.err;
    // The count shows that both files were found; the exit code alone would not tell how many were
    // read.
    EXPECT_NE(std::string::npos, result.out.find("2 level(s) checked, 0 bad")) << result.out;
}

TEST_F(DuskroomCheck, ABrokenLevelFailsNamingFileObjectAndField) {
    auto result = Run({(CheckLevels / "broken").string()});
    EXPECT_EQ(1, result.exitCode);
    // Every fault of the level, one line each.
    const std::string cell = (CheckLevels / "broken" / "Cell.json").string();
    // The added newline pins the end of each message, while searching leaves the order of the
    // lines free.
    for (const std::string& line :
         {cell + ": object \"Cell/Brick\", field \"position[1]\": expected a number, got a string",
          cell + ": object \"Cell/Door\", component OrbitingCamera, field \"target\": required, "
                 "but not set"})
        EXPECT_NE(std::string::npos, result.out.find(line + "\n")) << result.out;
    // Two faults but 1 bad: the tool adds one per level, however many lines its error text has.
    EXPECT_NE(std::string::npos, result.out.find("2 level(s) checked, 1 bad")) << result.out;
    EXPECT_EQ(std::string::npos, result.out.find("Corridor.json"))
        << "the good level is not reported";
}

TEST_F(DuskroomCheck, ALevelNameWithoutAFileIsReportedWithTheReferringFileObjectAndField) {
    // Hall.json builds without error here; its faults come from the later pass that asks the
    // loader whether each referenced level has a file.
    auto result = Run({(CheckLevels / "references").string()});
    EXPECT_EQ(1, result.exitCode) << result.out;
    const std::string hall = (CheckLevels / "references" / "Hall.json").string();
    for (const std::string& line : {hall + ": object \"Hall/Exit\", component LoadLevelTrigger, "
                                           "field \"_level\": level \"Cellar\" has no level file",
                                    hall + ": object \"Swarm\", component RatSpawner, field "
                                           "\"NextLevel\": level \"Hexagons\" has no level file"})
        EXPECT_NE(std::string::npos, result.out.find(line + "\n")) << result.out;
    // A reported reference would carry the quoted name, a fault in Attic itself the file name, so
    // both are searched for.
    EXPECT_EQ(std::string::npos, result.out.find("\"Attic\""))
        << "an existing level, even from an inactive object";
    EXPECT_EQ(std::string::npos, result.out.find("Attic.json")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("2 level(s) checked, 1 bad")) << result.out;
}

TEST_F(DuskroomCheck, TheGamesOwnLevelsPass) {
    auto given = Run({DUSKROOM_SOURCE_DIR "/levels"});
    EXPECT_EQ(0, given.exitCode) << given.out;
    // Without a folder it finds the same levels the game would.
    auto found = Run({});
    EXPECT_EQ(0, found.exitCode) << found.out << found.err;
    // A clean run prints only the summary, with no path in it, so equal output means the same
    // number of levels and no fault.
    EXPECT_EQ(given.out, found.out);
}

TEST_F(DuskroomCheck, AnEmptyOrMissingFolderIsNotAPass) {
    fs::create_directories(scratch / "empty");
    // Exit 1 means that the folder has no levels or a bad one, exit 2 that checking never started:
    // the path is no folder, or the arguments are wrong. A lone argument starting with "--" gets
    // the usage text, which is how --help ends in 2.
    EXPECT_EQ(1, Run({(scratch / "empty").string()}).exitCode);
    EXPECT_EQ(2, Run({(scratch / "missing").string()}).exitCode);
    EXPECT_EQ(2, Run({"--help"}).exitCode);
}

}  // namespace
