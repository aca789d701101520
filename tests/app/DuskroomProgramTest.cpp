// The built duskroom program, run as a user runs it: exit codes, stderr, trace files.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/app/RunProcess.h"

namespace {

using Json = nlohmann::json;
using TestSupport::BuiltProgram;
using TestSupport::ProcessResult;
using TestSupport::RunProcess;
using TestSupport::ScratchFolder;

namespace fs = std::filesystem;

const std::string Duskroom = BuiltProgram("app/duskroom");
const std::string Repo = DUSKROOM_SOURCE_DIR;
const std::string DemoLevels = DUSKROOM_FIXTURES_DIR "/levels/demo";
// Holds one folder per kind of level data, "good" and "broken", which DataFrom copies into a data
// folder.
const fs::path CheckLevels = fs::path(DUSKROOM_FIXTURES_DIR) / "levels" / "check";

// Each test works in its own scratch folder: Run puts the user folder and the working folder below
// it, DataFrom the data folder, and TearDown deletes the lot. Several runs in one test therefore
// share one user folder, and what one run leaves there the next one finds.
class DuskroomProgram : public testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so two tests of this fixture ask for different folders.
        scratch = ScratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Runs with a user folder of the test's own, so nothing is written under $HOME.
    ProcessResult Run(std::vector<std::string> args) {
        // The list is taken by value, so adding to it leaves the caller's arguments as they were.
        args.insert(args.begin(), {"--user-dir", (scratch / "user").string()});
        return RunProcess(Duskroom, args, scratch / "run");
    }
    // A data folder whose levels/ holds copies of the given fixture folder's files.
    std::string DataFrom(const fs::path& levels) {
        // The path is the same on each call, and fs::copy refuses to overwrite an existing file.
        // Call this once per test and keep the returned path when several runs need it.
        fs::path data = scratch / "data";
        fs::create_directories(data / "levels");
        for (auto& entry : fs::directory_iterator(levels)) fs::copy(entry.path(), data / "levels");
        return data.string();
    }
    static std::vector<Json> Lines(const std::string& text) {
        std::vector<Json> lines;
        std::istringstream in(text);
        // Each line has to be a complete JSON document: parse throws on a blank or cut-off line,
        // which fails the test.
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }

    fs::path scratch;
};

TEST_F(DuskroomProgram, RunsTheGivenFramesHeadlessAndExitsZero) {
    auto result = Run({"--headless", "--frames", "10", "--level", "Sandbox", "--data", Repo,
                       "--levels", DemoLevels});
    EXPECT_EQ(0, result.exitCode) << result.err;
    EXPECT_EQ("", result.err);
    // Without --data the assets are found from where the program is.
    auto found = Run({"--headless", "--frames", "1", "--level", "Sandbox", "--levels", DemoLevels});
    // This run differs from the first in leaving out --data, so a failure here alone points at how
    // the assets are found.
    EXPECT_EQ(0, found.exitCode) << found.err;
}

TEST_F(DuskroomProgram, HelpPrintsTheFlagsAndExitsZero) {
    auto result = Run({"--help"});
    EXPECT_EQ(0, result.exitCode);
    EXPECT_NE(std::string::npos, result.out.find("--fixed-dt S"));
}

TEST_F(DuskroomProgram, ABadFlagOrValueExitsTwoWithOneLineNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string flag;
    };
    // The first four are refused for what they say, the others for what they point at: a folder,
    // level or file that is not there. Both kinds must give the same exit code and the same form
    // of message.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames", "ten"}, "--frames"},
        {{"--lang", "de"}, "--lang"},
        {{"--level", "../etc"}, "--level"},
        // Values that parse but do not fit this machine are the flag's fault too.
        {{"--headless", "--frames", "1", "--data", "/nonexistent-duskroom-data"}, "--data"},
        {{"--headless", "--frames", "1", "--data", Repo, "--level", "NoSuchLevel"}, "--level"},
        {{"--headless", "--frames", "1", "--data", Repo, "--trace", "/nonexistent-dir/t.jsonl"},
         "--trace"},
        {{"--headless", "--frames", "1", "--data", Repo, "--log", "/nonexistent-dir/run.log"},
         "--log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        auto result = Run(c.args);
        EXPECT_EQ(2, result.exitCode);
        // Needed before the next check: with an empty string size() - 1 wraps round to npos, which
        // is also what find returns, so silence would pass as one line.
        ASSERT_FALSE(result.err.empty());
        // The first newline must also be the last character. For "duskroom: x\n" the size is 12
        // and the newline is at 11. Text without a newline fails as well, since find then gives
        // npos.
        EXPECT_EQ(result.err.size() - 1, result.err.find('\n')) << "one line: " << result.err;
        EXPECT_EQ(0u, result.err.rfind("duskroom: ", 0)) << result.err;
        EXPECT_NE(std::string::npos, result.err.find(c.flag)) << result.err;
    }
}

TEST_F(DuskroomProgram, ABrokenLevelExitsOneNamingFileObjectAndField) {
    auto result = Run({"--headless", "--frames", "1", "--data", DataFrom(CheckLevels / "broken"),
                       "--level", "Cell"});
    // Broken level data gives 1, whereas a bad flag or value gives 2, so scripts can tell the two
    // apart.
    EXPECT_EQ(1, result.exitCode);
    EXPECT_NE(std::string::npos,
              result.err.find("Cell.json: object \"Cell/Brick\", field \"position[1]\""))
        << result.err;
}

TEST_F(DuskroomProgram, TraceHasALineForEveryLogEntryAndLevelLoad) {
    auto trace = scratch / "trace.jsonl";
    auto log = scratch / "run.log";
    auto result =
        Run({"--headless", "--frames", "3", "--fixed-dt", "0.5", "--data",
             DataFrom(CheckLevels / "good"), "--trace", trace.string(), "--log", log.string()});
    ASSERT_EQ(0, result.exitCode) << result.err;
    EXPECT_NE(std::string::npos,
              TestSupport::ReadWholeFile(log).find("[information] no level \"MainMenu\""));
    auto lines = Lines(TestSupport::ReadWholeFile(trace));
    // Without this an empty trace would pass the loop below without checking anything.
    ASSERT_FALSE(lines.empty());
    // The seven keys are required whatever the line's kind, so a reader of the trace need not test
    // for them first.
    for (const auto& line : lines)
        for (const char* key :
             {"kind", "frame", "time", "activeLevel", "severity", "text", "context"})
            EXPECT_TRUE(line.contains(key)) << key << " missing in " << line.dump();

    // No --level and no MainMenu yet: the first level file, and a log line saying so.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Json& l) {
        // The kind and severity are compared first, so the text is only searched on lines that can
        // match.
        return l["kind"] == "log" && l["severity"] == "information" &&
               l["text"].get<std::string>().find("starting with \"Corridor\"") != std::string::npos;
    }));
    auto loads = std::count_if(lines.begin(), lines.end(),
                               [](const Json& l) { return l["kind"] == "levelLoad"; });
    // Counted rather than just found: a level loaded twice at the start would otherwise go unseen.
    EXPECT_EQ(1, loads);
    auto load = std::find_if(lines.begin(), lines.end(),
                             [](const Json& l) { return l["kind"] == "levelLoad"; });
    // Has to be fatal, because the lines below dereference the iterator.
    ASSERT_NE(lines.end(), load);
    EXPECT_EQ("Corridor", (*load)["text"]);
    EXPECT_EQ("Corridor", (*load)["activeLevel"]);
    EXPECT_EQ(0, (*load)["frame"]);
    // The load belongs to the very start, before time moves on. With steps of 0.5 seconds even one
    // step's delay would be plain to see.
    EXPECT_EQ(0.0, (*load)["time"]);
}

TEST_F(DuskroomProgram, ADamagedSettingsFileIsSetAsideAndItsWarningReachesEverySink) {
    // A number too large for a double: not a parse error to the JSON reader, but damage all the
    // same.
    fs::create_directories(scratch / "user");
    { std::ofstream(scratch / "user" / "settings.json") << "{\"a\": 1e400}"; }
    auto trace = scratch / "trace.jsonl";
    auto log = scratch / "run.log";
    // Copied once and used by both runs, as a second DataFrom would fail on the files already
    // there.
    const std::string data = DataFrom(CheckLevels / "good");
    auto result = Run({"--headless", "--frames", "2", "--data", data, "--trace", trace.string(),
                       "--log", log.string()});
    ASSERT_EQ(0, result.exitCode) << result.err;
    // The full path is part of what is searched for, so the warning has to name the damaged file
    // in stderr, the log and the trace alike.
    const std::string warning = "settings: " + (scratch / "user" / "settings.json").string();
    EXPECT_NE(std::string::npos, result.err.find(warning)) << result.err;
    EXPECT_NE(std::string::npos, TestSupport::ReadWholeFile(log).find(warning));
    auto lines = Lines(TestSupport::ReadWholeFile(trace));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Json& l) {
        // In the trace the warning must open the text. Stderr and the log are only searched, as
        // they may put something in front of it.
        return l["severity"] == "warning" && l["text"].get<std::string>().find(warning) == 0;
    }));
    // Moved aside: the next start is clean.
    auto again = Run({"--headless", "--frames", "1", "--data", data});
    EXPECT_EQ(0, again.exitCode) << again.err;
    EXPECT_EQ(std::string::npos, again.err.find("settings:")) << again.err;
}

TEST_F(DuskroomProgram, SameSeedAndStepsGiveTheSameTrace) {
    std::string traces[2];
    for (int run = 0; run < 2; ++run) {
        // A file for each run, trace0.jsonl and trace1.jsonl, so the second cannot overwrite or
        // extend the first.
        auto trace = scratch / ("trace" + std::to_string(run) + ".jsonl");
        auto result = Run({"--headless", "--frames", "30", "--fixed-dt", "0.02", "--seed", "7",
                           "--data", Repo, "--trace", trace.string()});
        ASSERT_EQ(0, result.exitCode) << result.err;
        traces[run] = TestSupport::ReadWholeFile(trace);
    }
    // Two empty traces would be equal too, so the comparison below means something only after
    // this.
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
