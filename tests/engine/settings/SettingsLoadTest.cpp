/*
 * Checks how a Settings store starts when its file is damaged, cannot be read or cannot be moved:
 * the old bytes are kept under a dated name, and the backup or the defaults take over. Each test
 * plants raw files in a temporary directory, constructs Settings on them, then compares the
 * values, the bytes on disk and the captured log. Loading happens in the constructor, so files,
 * faults and the log capture must all be in place before it. The faulty file system also fixes the
 * clock, which makes the dated names predictable.
 */
#include <gtest/gtest.h>

#include <ctime>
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

// Files that are not a JSON object, each as a crash, a bad edit or a bad disk might leave one.
const std::vector<std::pair<const char*, std::string>> DamagedFiles = {
    {"empty", ""},
    {"cut off", "{\n  \"volume\": 0.5,\n  \"langu"},
    {"only an opening brace", "{"},
    {"trailing garbage", "{\"volume\": 1}\n}"},
    {"zeroed block", std::string(512, '\0')},
    {"not UTF-8", "{\"name\": \"\xff\xfe\"}"},
    {"array", "[1, 2, 3]"},
    {"string", "\"volume\""},
    {"null", "null"},
    {"number", "42"},
    {"a number too large for a double", "{\"a\": 1e400}"},
    {"an overflowing whole text", "-1e1000"},
};

// Given to the store as its clock and to StampOf, so both arrive at the same name.
const std::time_t PinnedTime = 1700000000;

// Must give the same suffix as the store. It uses local time, so the text depends on the machine's
// time zone and is computed rather than written out. Eight digits, a dash and six digits make 15
// characters, which fit the buffer with their terminator.
std::string StampOf(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Relies on the levels being ordered by severity; each comparison adds 0 or 1.
size_t CountAtLeast(const Engine::CaptureSink& sink, LogLevel level) {
    size_t count = 0;
    for (const auto& entry : sink.entries) count += entry.level >= level;
    return count;
}

// Each call makes a new file system, so faults set by one test never reach another.
std::shared_ptr<FaultyFileSystem> PinnedClock() {
    auto fileSystem = std::make_shared<FaultyFileSystem>();
    fileSystem->now = PinnedTime;
    return fileSystem;
}

TEST(SettingsLoad, ADamagedFileIsMovedAsideAndTheBackupTakesItsPlace) {
    const std::string backup = R"({"language": "ru", "volume": 0.25})";
    for (const auto& [what, damaged] : DamagedFiles) {
        SCOPED_TRACE(what);
        TempDir dir;
        WriteBytes(dir.File("settings.json"), damaged);
        WriteBytes(dir.File("settings.json.bak"), backup);
        const std::string aside = "settings.json.corrupt-" + StampOf(PinnedTime);
        {
            Engine::ScopedCapture capture;
            Settings settings(dir.File("settings.json"), PinnedClock());
            // One entry at Warning or above, and the same count from Information up, so the
            // warning is not accompanied by any Information entry.
            EXPECT_EQ(CountAtLeast(*capture, LogLevel::Warning), 1u);
            EXPECT_EQ(CountAtLeast(*capture, LogLevel::Warning),
                      CountAtLeast(*capture, LogLevel::Information));
            EXPECT_TRUE(capture->Contains(LogLevel::Warning, aside));
            EXPECT_EQ(settings.GetString("language"), "ru");
            EXPECT_EQ(settings.GetFloat("volume"), 0.25f);
        }
        EXPECT_EQ(ReadBytes(dir.File(aside)), damaged);
        EXPECT_EQ(dir.Names(),
                  (std::vector<std::string>{"settings.json", "settings.json.bak", aside}));
        // Put back in place, so the next start finds the settings without help.
        Engine::ScopedCapture capture;
        // Uses the default file system and a new capture. The inner block has already ended the
        // first store and its capture, so an entry here could come only from this second start.
        Settings again(dir.File("settings.json"));
        EXPECT_TRUE(capture->entries.empty());
        EXPECT_EQ(again.GetString("language"), "ru");
    }
}

TEST(SettingsLoad, WithoutAUsableBackupADamagedFileGivesDefaults) {
    // An empty optional means that no backup file is written at all, which differs from one with
    // unusable content.
    const std::vector<std::pair<const char*, std::optional<std::string>>> backups = {
        {"no backup", std::nullopt},
        {"damaged backup", std::string("{\"volume\": ")},
        {"backup of the wrong shape", std::string("[\"volume\"]")},
    };
    for (const auto& [what, backup] : backups) {
        SCOPED_TRACE(what);
        TempDir dir;
        WriteBytes(dir.File("settings.json"), "{\"volume\": 0.");
        if (backup) WriteBytes(dir.File("settings.json.bak"), *backup);
        Engine::ScopedCapture capture;
        Settings settings(dir.File("settings.json"), PinnedClock());
        // Both counts are 1, so the one entry is the warning: a damaged backup adds no second one.
        EXPECT_EQ(CountAtLeast(*capture, LogLevel::Information), 1u);
        EXPECT_EQ(CountAtLeast(*capture, LogLevel::Warning), 1u);
        EXPECT_FALSE(settings.HasKey("volume"));
        EXPECT_EQ(ReadBytes(dir.File("settings.json.corrupt-" + StampOf(PinnedTime))),
                  "{\"volume\": 0.");

        // The store works on from defaults; a damaged backup is not kept as the backup.
        ASSERT_TRUE(settings.SetInt("volume", 1));
        // The second save moves the content of the first into the backup, so the backup holds 1
        // while the live file holds 2. Opening the backup as a store of its own proves that it is
        // readable.
        ASSERT_TRUE(settings.SetInt("volume", 2));
        EXPECT_EQ(Settings(dir.File("settings.json.bak")).GetInt("volume"), 1);
    }
}

TEST(SettingsLoad, DatedCopiesNeverOverwriteEachOther) {
    TempDir dir;
    const std::string base = "settings.json.corrupt-" + StampOf(PinnedTime);
    WriteBytes(dir.File(base), "first");
    WriteBytes(dir.File(base + "-1"), "second");
    // Both stores see the same pinned second, and the plain name and "-1" are taken, so "third"
    // goes to "-2" and "fourth" to "-3".
    for (const char* damaged : {"third", "fourth"}) {
        WriteBytes(dir.File("settings.json"), damaged);
        Settings settings(dir.File("settings.json"), PinnedClock());
    }
    EXPECT_EQ(ReadBytes(dir.File(base)), "first");
    EXPECT_EQ(ReadBytes(dir.File(base + "-1")), "second");
    EXPECT_EQ(ReadBytes(dir.File(base + "-2")), "third");
    EXPECT_EQ(ReadBytes(dir.File(base + "-3")), "fourth");
}

TEST(SettingsLoad, WithoutHardLinksTheDamagedFileIsRenamedAside) {
    TempDir dir;
    const std::string base = "settings.json.corrupt-" + StampOf(PinnedTime);
    WriteBytes(dir.File(base), "older");
    WriteBytes(dir.File("settings.json"), "{");
    auto fileSystem = PinnedClock();
    // Leaves only renaming as a way to move the file. A POSIX rename replaces an existing target,
    // so the store has to pick a free name first, or "older" would be lost.
    fileSystem->failAlways = {FaultyFileSystem::Op::Link};
    fileSystem->error = std::make_error_code(std::errc::operation_not_permitted);
    Settings settings(dir.File("settings.json"), fileSystem);
    EXPECT_EQ(ReadBytes(dir.File(base)), "older");
    EXPECT_EQ(ReadBytes(dir.File(base + "-1")), "{");
    // There is no backup to put in place and nothing has been saved yet, so no live file exists.
    EXPECT_FALSE(fileSystem->Exists(dir.File("settings.json")));
}

TEST(SettingsLoad, AFileThatCannotBeReadIsTreatedLikeADamagedOne) {
    TempDir dir;
    WriteBytes(dir.File("settings.json"), R"({"volume": 1})");
    WriteBytes(dir.File("settings.json.bak"), R"({"volume": 2})");
    auto fileSystem = PinnedClock();
    const std::string live = dir.File("settings.json");
    // Fails only reads of the live file, so the backup can still be loaded. The lambda holds the
    // path by reference, so the path must outlive the store's use of it.
    fileSystem->failWhen = [&](const FaultyFileSystem::Call& call) {
        return call.op == FaultyFileSystem::Op::Read && call.path == live;
    };
    Engine::ScopedCapture capture;
    Settings settings(live, fileSystem);
    EXPECT_EQ(CountAtLeast(*capture, LogLevel::Warning), 1u);
    EXPECT_EQ(settings.GetInt("volume"), 2);
    // The content was valid JSON, yet it is moved aside because the store could not read it, and
    // its bytes survive.
    EXPECT_EQ(ReadBytes(dir.File("settings.json.corrupt-" + StampOf(PinnedTime))),
              R"({"volume": 1})");
}

TEST(SettingsLoad, ADamagedFileThatCannotBeMovedNeverReplacesTheGoodBackup) {
    TempDir dir;
    const std::string good = R"({"volume": 3})";
    WriteBytes(dir.File("settings.json"), "{\"volume\"");
    WriteBytes(dir.File("settings.json.bak"), good);
    auto fileSystem = PinnedClock();
    // Blocks both ways of moving the file, so the damaged one stays in the live place while the
    // values come from the backup.
    fileSystem->failAlways = {FaultyFileSystem::Op::Link, FaultyFileSystem::Op::Rename};
    Engine::ScopedCapture capture;
    Settings settings(dir.File("settings.json"), fileSystem);
    EXPECT_EQ(CountAtLeast(*capture, LogLevel::Warning), 1u);
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "could not move it aside"));
    EXPECT_EQ(settings.GetInt("volume"), 3);

    fileSystem->failAlways.clear();
    ASSERT_TRUE(settings.SetInt("volume", 4));
    // Saving normally turns the previous live file into the backup. Here that file is the damaged
    // one, so the backup must still hold 3 while the live file gets 4.
    EXPECT_EQ(ReadBytes(dir.File("settings.json.bak")), good);
    EXPECT_EQ(Settings(dir.File("settings.json")).GetInt("volume"), 4);
}

}  // namespace
