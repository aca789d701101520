// The built program with a level that holds the bootstrap object and a level save: the app hands
// the game its settings store and user folder, the analytics records land in the user folder's
// queue, and the configured project key shows up in no file and no output.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analytics/Client.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "tests/analytics/FakeIngestionService.h"
#include "tests/app/RunProcess.h"
#include "tests/engine/settings/TempDir.h"

namespace {

namespace fs = std::filesystem;

const char* Key = "feedfacefeedfacefeedfacefeedface";

TEST(BootstrapProgram, TheRunSavesTheLevelAndQueuesItsAnalyticsWithoutTheKeyInAnyFileOrOutput) {
    // A folder of its own (not named after the test): other checkouts may run the same suite.
    SettingsTest::TempDir folder;
    const fs::path& scratch = folder.Path();
    fs::path user = scratch / "user", levels = scratch / "data" / "levels",
             log = scratch / "run.log";
    fs::create_directories(levels);
    std::ofstream(levels / "Cellar.json") << R"({ "objects": [
        { "name": "Boot", "components": [ { "type": "Installer" } ] },
        { "name": "Save", "components": [ { "type": "SaveProgress" } ] } ] })";
    // A server that is up but never reached in three frames: uploads wait for their schedule.
    AnalyticsTest::FakeIngestionService server(Key);
    setenv("DUSKROOM_ANALYTICS_KEY", Key, 1);
    setenv("DUSKROOM_ANALYTICS_URL", server.Url().c_str(), 1);
    auto result = TestSupport::RunProcess(
        TestSupport::BuiltProgram("app/duskroom"),
        {"--headless", "--frames", "3", "--user-dir", user.string(), "--data",
         (scratch / "data").string(), "--level", "Cellar", "--log", log.string()},
        scratch / "run");
    unsetenv("DUSKROOM_ANALYTICS_KEY");
    unsetenv("DUSKROOM_ANALYTICS_URL");
    ASSERT_EQ(result.exitCode, 0) << result.err;

    EXPECT_EQ(Engine::Settings(Engine::Settings::PathIn(user.string())).GetString("SaveProgress"),
              "Cellar");

    EXPECT_TRUE(server.Requests().empty());

    // What the run queued is what the service takes: a client on the same folder sends it.
    Engine::ScopedCapture capture;
    {
        Analytics::Client reader("adventure");
        reader.SetStorageFolder(user.string());
        reader.SetServerUrl(server.Url());
        reader.SetUploadInterval(std::chrono::milliseconds(0));
        reader.Initialize(Analytics::ProjectKey(Key));
        reader.UploadEvents();
        reader.WaitForUploads();
    }
    EXPECT_EQ(server.Violations(), std::vector<std::string>{});
    auto events = server.Accepted();
    std::vector<std::string> names;
    for (const auto& event : events) names.push_back(event["event_type"]);
    EXPECT_EQ(names, (std::vector<std::string>{"session_start", "LoadScene", "session_end"}));
    EXPECT_EQ(events.at(1)["event_properties"], (nlohmann::json{{"Name", "Cellar"}}));
    EXPECT_EQ(events[0]["session_id"], events[2]["session_id"]);

    std::vector<fs::path> files = {log, scratch / "run" / "stdout.txt",
                                   scratch / "run" / "stderr.txt"};
    for (const auto& entry : fs::recursive_directory_iterator(user)) files.push_back(entry.path());
    for (const fs::path& file : files)
        EXPECT_EQ(TestSupport::ReadWholeFile(file).find(Key), std::string::npos) << file;
}

}  // namespace
