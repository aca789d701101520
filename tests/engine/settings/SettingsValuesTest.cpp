/*
 * Checks what a Settings store keeps in memory and what reaches its JSON file, using real files in
 * a temporary folder made for each test or case. The usual path is to write through one store, let
 * it go out of scope, and load a second store from the same path, so that a value can only come
 * back through the file. Other tests write the file by hand before loading, or compare its raw
 * bytes and the folder's entries around a change. Log output is captured to tell a silent load
 * from a refused or failed write, and one test counts file system calls to prove that nothing was
 * written.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "tests/engine/settings/FaultyFileSystem.h"
#include "tests/engine/settings/TempDir.h"

namespace {

using Engine::LogLevel;
using Engine::Settings;
using SettingsTest::TempDir;

// Compares representations rather than values, because == calls 0.0f and -0.0f equal and would
// hide a sign lost on the way through the file.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each comparison adds 0 or 1, so this relies on LogLevel values growing with severity. Asking for
// Error also counts whatever ranks above it.
size_t CountAtLeast(const Engine::CaptureSink& sink, LogLevel level) {
    size_t count = 0;
    for (const auto& entry : sink.entries) count += entry.level >= level;
    return count;
}

TEST(SettingsValues, EveryKindComesBackExactlyFromTheFile) {
    TempDir dir;
    // The "edges" text walks the limits of each UTF-8 length: U+007F, then U+0080 and U+07FF, then
    // U+0800 and U+FFFF, then U+10000 and U+10FFFF. U+D7FF and U+E000 are the neighbours of the
    // surrogate range. The "nul" value needs its explicit length of 12 (6 + 1 + 5 bytes), since
    // building it from the bare literal would stop at the zero byte.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"language", "ru"},
        {"имя игрока", "Алёна"},
        {"🎧", "音量 🎚️"},
        {"edges",
         "\x7f \xc2\x80 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xee\x80\x80 \xef\xbf\xbf "
         "\xf0\x90\x80\x80 \xf4\x8f\xbf\xbf"},
        {"", "the empty key is a key"},
        {"escapes", "quote\" backslash\\ newline\n tab\t"},
        {"nul", std::string("before\0after", 12)},
    };
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
    // These floats lose something when printed with too few digits, sent through a value
    // comparison, or flushed to zero: 0.1f and a third have no exact binary form, and the
    // subnormal is the smallest positive float.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},
        {"negative zero", -0.0f},
        {"largest", FLT_MAX},
        {"smallest normal", FLT_MIN},
        {"smallest subnormal", std::numeric_limits<float>::denorm_min()},
        {"one", 1.0f},
        {"third", -1.0f / 3.0f},
    };
    {
        Settings settings(Settings::PathIn(dir.Path().string()));
        // Each setter reports whether the save worked, so a failed write stops the test here with
        // its key instead of showing up later as a wrong value.
        for (const auto& [key, value] : strings) ASSERT_TRUE(settings.SetString(key, value)) << key;
        for (const auto& [key, value] : ints) ASSERT_TRUE(settings.SetInt(key, value)) << key;
        for (const auto& [key, value] : floats) ASSERT_TRUE(settings.SetFloat(key, value)) << key;
    }
    Settings reloaded(dir.File("settings.json"));
    for (const auto& [key, value] : strings)
        EXPECT_EQ(reloaded.GetString(key, "default"), value) << key;
    // The default differs from every stored number, so a key that was lost cannot pass for one
    // that was read.
    for (const auto& [key, value] : ints) EXPECT_EQ(reloaded.GetInt(key, 12345), value) << key;
    for (const auto& [key, value] : floats) {
        float read = reloaded.GetFloat(key, 12345.0f);
        EXPECT_TRUE(SameBits(read, value)) << key << ": " << read << " != " << value;
    }
}

TEST(SettingsValues, AValueOfAnotherKindReadsAsTheDefault) {
    // Numbers that look alike in JSON (1 and 1.0) must keep their kind through the file.
    struct Case {
        const char* stored;
        std::function<void(Settings&)> store;
    };
    // The setters' results are dropped here. A store that failed is caught by the HasKey assertion
    // after the reload.
    const std::vector<Case> cases = {
        {"string", [](Settings& s) { s.SetString("k", "1"); }},
        {"int", [](Settings& s) { s.SetInt("k", 1); }},
        {"float", [](Settings& s) { s.SetFloat("k", 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new folder for each case keeps the "k" of the previous kind from being loaded.
        TempDir dir;
        {
            Settings settings(dir.File("settings.json"));
            c.store(settings);
        }
        Settings settings(dir.File("settings.json"));
        ASSERT_TRUE(settings.HasKey("k"));
        // Exactly one getter may see the value. For "int" the three reads give "default", 1 and
        // -7.0f, so neither the text "1" nor the float 1.0f is made from the integer.
        std::string kind = c.stored;
        EXPECT_EQ(settings.GetString("k", "default"), kind == "string" ? "1" : "default");
        EXPECT_EQ(settings.GetInt("k", -7), kind == "int" ? 1 : -7);
        EXPECT_EQ(settings.GetFloat("k", -7.0f), kind == "float" ? 1.0f : -7.0f);
    }
}

TEST(SettingsValues, ANewValueReplacesOneOfAnotherKindEvenWhenNumericallyEqual) {
    TempDir dir;
    {
        Settings settings(dir.File("settings.json"));
        ASSERT_TRUE(settings.SetInt("k", 1));
        // 1 == 1.0f, so a check for unchanged values that ignored the kind would skip this write
        // and leave the integer in place. The reads below look for that both in memory and after a
        // reload.
        ASSERT_TRUE(settings.SetFloat("k", 1.0f));
        EXPECT_EQ(settings.GetInt("k", -1), -1);
        ASSERT_TRUE(settings.SetFloat("z", 0.0f));
        // The same trap within one kind: 0.0f == -0.0f, yet the second call has to replace the
        // first. Only the sign bit tells them apart after the reload.
        ASSERT_TRUE(settings.SetFloat("z", -0.0f));
    }
    Settings reloaded(dir.File("settings.json"));
    EXPECT_EQ(reloaded.GetFloat("k", -1.0f), 1.0f);
    EXPECT_EQ(reloaded.GetInt("k", -1), -1);
    EXPECT_TRUE(std::signbit(reloaded.GetFloat("z", 1.0f)));
}

TEST(SettingsValues, DeletedKeysStayDeleted) {
    TempDir dir;
    {
        Settings settings(dir.File("settings.json"));
        ASSERT_TRUE(settings.SetInt("keep", 1));
        ASSERT_TRUE(settings.SetString("drop", "x"));
        EXPECT_TRUE(settings.HasKey("drop"));
        EXPECT_TRUE(settings.DeleteKey("drop"));
        EXPECT_FALSE(settings.HasKey("drop"));
        // Deleting an absent key counts as success, because the state asked for already holds.
        EXPECT_TRUE(settings.DeleteKey("never there"));
    }
    Settings reloaded(dir.File("settings.json"));
    EXPECT_FALSE(reloaded.HasKey("drop"));
    EXPECT_EQ(reloaded.GetString("drop", "gone"), "gone");
    // The neighbouring key shows that the deletion removed one entry and did not drop the rest of
    // the file.
    EXPECT_EQ(reloaded.GetInt("keep"), 1);
}

TEST(SettingsValues, HandEditedValuesOutsideTheKindsReadAsDefaultsAndSurviveRewrites) {
    TempDir dir;
    // Valid JSON that the setters would not produce as such: a boolean, an array, a null, an
    // object, and numbers out of range. 10000000000 is above INT_MAX (2147483647), and 1e300 is
    // far above FLT_MAX (about 3.4e38). The plain 7 is listed because the JSON parser gives
    // non-negative integers an unsigned type, while -7 comes back signed, and GetInt has to accept
    // both.
    const nlohmann::json edited = {
        {"fullscreen", true},       {"resolution", {1920, 1080}},
        {"nothing", nullptr},       {"nested", {{"a", 1}}},
        {"too big", 10000000000LL}, {"too small", -10000000000LL},
        {"beyond float", 1e300},    {"unsigned", 7},
        {"negative", -7},           {"written as int", 2},
    };
    SettingsTest::WriteBytes(dir.File("settings.json"), edited.dump());
    // Capturing starts before the load, so a warning about the odd values would be seen. They are
    // expected to be accepted silently.
    Engine::ScopedCapture capture;
    Settings settings(dir.File("settings.json"));
    EXPECT_TRUE(capture->entries.empty());

    // HasKey answers for the key alone. It is true even where no getter can return the value.
    EXPECT_TRUE(settings.HasKey("fullscreen"));
    EXPECT_EQ(settings.GetInt("fullscreen", -1), -1);
    EXPECT_EQ(settings.GetString("resolution", "d"), "d");
    EXPECT_EQ(settings.GetInt("too big", -1), -1);
    EXPECT_EQ(settings.GetInt("too small", -1), -1);
    EXPECT_EQ(settings.GetFloat("beyond float", -1.0f), -1.0f);
    EXPECT_EQ(settings.GetInt("unsigned", -1), 7);
    EXPECT_EQ(settings.GetInt("negative", 0), -7);
    // An integer in the file is not widened to a float: the 2 reads as the default here.
    EXPECT_EQ(settings.GetFloat("written as int", -1.0f), -1.0f);

    // One change rewrites the whole file, so this is the moment when values the store cannot
    // represent would be lost.
    ASSERT_TRUE(settings.SetInt("added", 3));
    nlohmann::json written =
        nlohmann::json::parse(SettingsTest::ReadBytes(dir.File("settings.json")));
    // Comparing parsed documents leaves layout out of the check. What must match is each edited
    // value, with "added" as the sole difference.
    nlohmann::json expected = edited;
    expected["added"] = 3;
    EXPECT_EQ(written, expected);
}

TEST(SettingsValues, RefusesWhatTheFileCannotHoldAndKeepsThePreviousValue) {
    struct Case {
        const char* what;
        std::function<bool(Settings&)> set;
    };
    // JSON has no notation for NaN or infinity, and its text must be valid UTF-8. The byte cases
    // break UTF-8 in different ways: C0 AF spells "/" in two bytes where one is enough, ED A0 80
    // would be U+D800, F4 90 80 80 would be U+110000, and F0 9F 8E is a four-byte sequence missing
    // its last byte.
    const std::vector<Case> cases = {
        {"NaN",
         [](Settings& s) { return s.SetFloat("k", std::numeric_limits<float>::quiet_NaN()); }},
        {"infinity",
         [](Settings& s) { return s.SetFloat("k", std::numeric_limits<float>::infinity()); }},
        {"stray byte", [](Settings& s) { return s.SetString("k", "ok\xff"); }},
        {"cut sequence", [](Settings& s) { return s.SetString("k", "\xd0"); }},
        {"overlong slash", [](Settings& s) { return s.SetString("k", "\xc0\xaf"); }},
        {"surrogate", [](Settings& s) { return s.SetString("k", "\xed\xa0\x80"); }},
        {"past U+10FFFF", [](Settings& s) { return s.SetString("k", "\xf4\x90\x80\x80"); }},
        {"lone continuation", [](Settings& s) { return s.SetString("k", "a\x80"); }},
        {"cut before the end", [](Settings& s) { return s.SetString("k", "\xf0\x9f\x8e"); }},
        {"key not UTF-8", [](Settings& s) { return s.SetInt("\xff", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Settings settings(dir.File("settings.json"));
        ASSERT_TRUE(settings.SetString("k", "before"));
        std::string file = SettingsTest::ReadBytes(dir.File("settings.json"));
        // Capturing begins after the good write, so the single error counted below belongs to the
        // refusal.
        Engine::ScopedCapture capture;
        EXPECT_FALSE(c.set(settings));
        EXPECT_EQ(CountAtLeast(*capture, LogLevel::Error), 1u);
        // A refusal must leave memory and file alike. This differs from a failed disk write, where
        // the new value stays in memory.
        EXPECT_EQ(settings.GetString("k"), "before");
        EXPECT_FALSE(settings.HasKey("\xff"));
        // Byte equality also rules out a rewrite that changed the content in any way.
        EXPECT_EQ(SettingsTest::ReadBytes(dir.File("settings.json")), file);
    }
}

TEST(SettingsValues, AMissingFileIsAnEmptyStoreAndLoadingCreatesNothing) {
    TempDir dir;
    Engine::ScopedCapture capture;
    Settings settings(dir.File("settings.json"));
    EXPECT_TRUE(capture->entries.empty());
    EXPECT_FALSE(settings.HasKey("anything"));
    EXPECT_EQ(settings.GetInt("volume", 5), 5);
    // The folder stays empty: loading leaves neither an empty settings file nor a temporary one
    // behind.
    EXPECT_TRUE(dir.Names().empty());
}

TEST(SettingsValues, TheBackupHoldsTheContentBeforeTheLatestWrite) {
    TempDir dir;
    Settings settings(dir.File("settings.json"));
    ASSERT_TRUE(settings.SetInt("volume", 1));
    // There is no backup after the first write, since there was no earlier file to keep.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"settings.json"});
    std::string first = SettingsTest::ReadBytes(dir.File("settings.json"));

    ASSERT_TRUE(settings.SetInt("volume", 2));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"settings.json", "settings.json.bak"}));
    // The backup is the former file byte for byte, not the old values written out anew.
    EXPECT_EQ(SettingsTest::ReadBytes(dir.File("settings.json.bak")), first);
    std::string second = SettingsTest::ReadBytes(dir.File("settings.json"));

    ASSERT_TRUE(settings.SetInt("volume", 3));
    EXPECT_EQ(SettingsTest::ReadBytes(dir.File("settings.json.bak")), second);
    // With 3 in the live file the backup holds 2, and it can be opened as a store in its own
    // right.
    EXPECT_EQ(Settings(dir.File("settings.json.bak")).GetInt("volume"), 2);
}

TEST(SettingsValues, LeftoverTemporaryFilesAreClearedOnLoad) {
    TempDir dir;
    // The prefix "settings.json.tmp-" decides what goes, even with nothing after it. A temporary
    // file belonging to other.json has to stay, and so does the backup, although there is no live
    // file beside it.
    for (const char* name : {"settings.json.tmp-0badc0de-3", "settings.json.tmp-", "notes.txt",
                             "other.json.tmp-1", "settings.json.bak"})
        SettingsTest::WriteBytes(dir.File(name), "{}");
    Settings settings(dir.File("settings.json"));
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"notes.txt", "other.json.tmp-1", "settings.json.bak"}));
}

TEST(SettingsValues, AWriteIntoAMissingFolderFailsLoudlyButTheValueHolds) {
    TempDir dir;
    Settings settings(dir.File("not made yet/settings.json"));
    Engine::ScopedCapture capture;
    // The result speaks of the disk only. False here means not saved, while the value is already
    // in use in memory.
    EXPECT_FALSE(settings.SetInt("volume", 4));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "not made yet/settings.json"));
    EXPECT_EQ(settings.GetInt("volume"), 4);
    // The missing parent folder is not created on the way.
    EXPECT_TRUE(dir.Names().empty());
}

TEST(SettingsValues, AnUnchangedValueIsNotWrittenAgain) {
    TempDir dir;
    // No failure is set up here. The file system serves as a recorder, and the test keeps its own
    // shared handle to read the calls.
    auto fileSystem = std::make_shared<SettingsTest::FaultyFileSystem>();
    Settings settings(dir.File("settings.json"), fileSystem);
    ASSERT_TRUE(settings.SetString("name", "Alyona"));
    ASSERT_TRUE(settings.SetFloat("gamma", 2.2f));
    // Taken after both real writes. From here on the count must not move, and the calls must still
    // report success because the file already matches memory.
    size_t calls = fileSystem->calls.size();
    EXPECT_TRUE(settings.SetString("name", "Alyona"));
    EXPECT_TRUE(settings.SetFloat("gamma", 2.2f));
    EXPECT_TRUE(settings.DeleteKey("absent"));
    EXPECT_EQ(fileSystem->calls.size(), calls);
}

}  // namespace
