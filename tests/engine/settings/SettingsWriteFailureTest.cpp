/*
 * Drives Settings over a file system that records its calls and can fail a chosen one, to show
 * that an interrupted save does not damage the files. Each scenario starts from a known live file
 * and backup, loads a store, and notes how many calls the load took, so that the calls of the next
 * write can be picked out by index. One healthy write yields the list of steps, and the write is
 * then repeated on fresh scenes with each step failing in turn. The other tests check the order of
 * the recorded steps and that changes survive repeated failures until a write succeeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "tests/engine/settings/FaultyFileSystem.h"
#include "tests/engine/settings/TempDir.h"

namespace {

using Engine::LogLevel;
using Engine::Settings;
using SettingsTest::FaultyFileSystem;
using SettingsTest::ReadBytes;
using SettingsTest::TempDir;
using SettingsTest::WriteBytes;
using Op = FaultyFileSystem::Op;

// Live file and backup differ in "name" alone, so "old", "older" and "new" tell which content a
// file holds after a failure.
const std::string OldLive = "{\"name\": \"old\", \"volume\": 1}\n";
const std::string OldBackup = "{\"name\": \"older\", \"volume\": 1}\n";

// A folder holding a good file and backup, and a store loaded from it.
struct Scene {
    // The order matters: the files must exist and the link failure must be armed before Settings
    // loads, and loadCalls is read right after it. The first call of the next write then has the
    // index loadCalls.
    explicit Scene(bool hardLinks) : fileSystem(std::make_shared<FaultyFileSystem>()) {
        WriteBytes(dir.File("settings.json"), OldLive);
        WriteBytes(dir.File("settings.json.bak"), OldBackup);
        if (!hardLinks) fileSystem->failAlways = {Op::Link};
        settings = std::make_unique<Settings>(dir.File("settings.json"), fileSystem);
        loadCalls = fileSystem->calls.size();
    }

    // Throws if the file is absent, is cut short, or lacks "name", so a half-written file fails
    // the test instead of giving a value.
    std::string Name(const std::string& file) const {
        return nlohmann::json::parse(ReadBytes(dir.File(file))).at("name").get<std::string>();
    }
    bool HasTemporaryFiles() const {
        auto names = dir.Names();
        return std::any_of(names.begin(), names.end(), [](const std::string& name) {
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test.
            return name.rfind("settings.json.tmp-", 0) == 0;
        });
    }

    // Declared first, so destroyed last: the store is gone before its folder is removed.
    TempDir dir;
    std::shared_ptr<FaultyFileSystem> fileSystem;
    std::unique_ptr<Settings> settings;
    size_t loadCalls = 0;
};

// Returns a copy of the calls made since the load. If the load took 2 calls and the write 8, these
// are the calls 2 to 9. The scene must not have written anything before.
std::vector<FaultyFileSystem::Call> StepsOfOneWrite(Scene& scene) {
    EXPECT_TRUE(scene.settings->SetString("name", "new"));
    auto& calls = scene.fileSystem->calls;
    return {calls.begin() + static_cast<long>(scene.loadCalls), calls.end()};
}

size_t CountAtLeast(const Engine::CaptureSink& sink, LogLevel level) {
    size_t count = 0;
    for (const auto& entry : sink.entries) count += entry.level >= level;
    return count;
}

TEST(SettingsWriteFailure, EachStepFailingInTurnLeavesACompleteFileAndNoTemporaries) {
    for (bool hardLinks : {true, false}) {
        SCOPED_TRACE(hardLinks ? "with hard links" : "without hard links");
        // A healthy run finds out which steps exist, so the loop covers whatever the write does at
        // present. It relies on scenes with the same setting making the same calls.
        Scene firstRun(hardLinks);
        const auto steps = StepsOfOneWrite(firstRun);
        for (size_t step = 0; step < steps.size(); ++step) {
            const Op op = steps[step].op;
            SCOPED_TRACE("failing step " + std::to_string(step) + ": " +
                         FaultyFileSystem::Name(op) + " " + steps[step].path);
            Scene scene(hardLinks);
            // failCall counts from the creation of the file system, not from the write. With 2
            // load calls, step 3 is call 5.
            scene.fileSystem->failCall = scene.loadCalls + step;
            Engine::ScopedCapture capture;
            bool saved = scene.settings->SetString("name", "new");

            // The new value holds in memory whether or not the save worked.
            EXPECT_EQ(scene.settings->GetString("name"), "new");
            EXPECT_FALSE(scene.HasTemporaryFiles());
            if (op == Op::Link) {
                // Without a second name for the old file, the backup is made by copying it.
                EXPECT_TRUE(saved);
                EXPECT_TRUE(capture->entries.empty());
                EXPECT_EQ(scene.Name("settings.json"), "new");
                EXPECT_EQ(ReadBytes(scene.dir.File("settings.json.bak")), OldLive);
                continue;
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(CountAtLeast(*capture, LogLevel::Error), 1u);
            // Together with the line above, this means the error is the only entry at Information
            // or higher.
            EXPECT_EQ(CountAtLeast(*capture, LogLevel::Information), 1u);
            if (step + 1 == steps.size()) {
                // The folder sync comes after the rename: the new content is already in place.
                ASSERT_EQ(op, Op::SyncDirectory);
                EXPECT_EQ(scene.Name("settings.json"), "new");
            } else {
                EXPECT_EQ(ReadBytes(scene.dir.File("settings.json")), OldLive);
            }
            std::string backup = ReadBytes(scene.dir.File("settings.json.bak"));
            // Either content is right: the older one if the failure came before the backup was
            // replaced, the old live one if it came after. A mixture or a cut file is not.
            EXPECT_TRUE(backup == OldBackup || backup == OldLive) << backup;

            // The change is written as soon as the disk takes it again.
            scene.fileSystem->failCall.reset();
            // The value equals the one in memory, so this succeeds only if the store remembers
            // that its last save failed and does not skip the write as unchanged.
            EXPECT_TRUE(scene.settings->SetString("name", "new"));
            EXPECT_EQ(Settings(scene.dir.File("settings.json")).GetString("name"), "new");
            EXPECT_FALSE(scene.HasTemporaryFiles());
        }
    }
}

TEST(SettingsWriteFailure, TheFileIsOnlyEverReplacedByRenamingASyncedFile) {
    for (bool hardLinks : {true, false}) {
        SCOPED_TRACE(hardLinks ? "with hard links" : "without hard links");
        Scene scene(hardLinks);
        const auto steps = StepsOfOneWrite(scene);
        const std::string live = scene.dir.File("settings.json");
        const std::string backup = scene.dir.File("settings.json.bak");
        // Gives the index of the first step with this operation that satisfies the condition, or
        // -1, so that positions can be compared as an order in time.
        auto find = [&](Op op, auto matches) {
            auto it = std::find_if(steps.begin(), steps.end(), [&](const auto& call) {
                return call.op == op && matches(call);
            });
            return it == steps.end() ? -1 : static_cast<long>(it - steps.begin());
        };

        for (const auto& call : steps) {
            // Opening the live file for writing would expose a partly written file if the process
            // stopped there. Removing it or the backup would leave a moment with one copy fewer.
            EXPECT_FALSE((call.op == Op::Create || call.op == Op::Write) && call.path == live)
                << "the live file itself is opened for writing";
            EXPECT_FALSE(call.op == Op::Remove && (call.path == live || call.path == backup));
        }
        long replace = find(Op::Rename, [&](const auto& call) { return call.target == live; });
        ASSERT_GE(replace, 0);
        // The source of the final rename is the temporary file, and its path links the sync and
        // close steps to this replacement.
        const std::string fresh = steps[static_cast<size_t>(replace)].path;
        long synced = find(Op::SyncFile, [&](const auto& call) { return call.path == fresh; });
        long closed = find(Op::Close, [&](const auto& call) { return call.path == fresh; });
        long backedUp = find(Op::Rename, [&](const auto& call) { return call.target == backup; });
        // Renaming before the data is synced could, after a power loss, leave the live name on a
        // file whose content never reached the disk.
        EXPECT_TRUE(synced >= 0 && synced < replace);
        EXPECT_TRUE(closed >= 0 && closed < replace);
        EXPECT_TRUE(backedUp >= 0 && backedUp < replace);
        // The first folder sync directly follows the rename, and the next check makes it the last
        // step too. Syncing the folder is what makes the rename itself durable.
        EXPECT_EQ(find(Op::SyncDirectory, [](const auto&) { return true; }), replace + 1);
        EXPECT_EQ(steps.back().op, Op::SyncDirectory);
    }
}

TEST(SettingsWriteFailure, ASecondFailureKeepsEveryChangeForTheNextWrite) {
    Scene scene(true);
    // Every file sync fails until this is cleared, so the three changes below pile up in memory,
    // each with its own error.
    scene.fileSystem->failAlways = {Op::SyncFile};
    Engine::ScopedCapture capture;
    EXPECT_FALSE(scene.settings->SetString("name", "new"));
    EXPECT_FALSE(scene.settings->SetInt("volume", 9));
    EXPECT_FALSE(scene.settings->DeleteKey("name"));
    EXPECT_EQ(CountAtLeast(*capture, LogLevel::Error), 3u);
    EXPECT_EQ(ReadBytes(scene.dir.File("settings.json")), OldLive);

    scene.fileSystem->failAlways.clear();
    // Unchanged in memory, yet the file still lacks it: this must write.
    EXPECT_TRUE(scene.settings->SetInt("volume", 9));
    // One successful write carries all pending changes: the new volume and also the deletion of
    // "name", which was not asked for again.
    Settings reloaded(scene.dir.File("settings.json"));
    EXPECT_EQ(reloaded.GetInt("volume"), 9);
    EXPECT_FALSE(reloaded.HasKey("name"));
}

}  // namespace
