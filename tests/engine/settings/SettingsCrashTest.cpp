#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <random>

#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "tests/engine/settings/TempDir.h"

namespace {

using Engine::Settings;
using SettingsTest::TempDir;

// Several pages each, so that a file cut short anywhere shows as a payload cut short.
const std::string AllA(8 * 1024, 'A');
const std::string AllB(8 * 1024, 'B');
constexpr int Kills = 300;

// Writes alternating contents until killed; never returns into the test.
[[noreturn]] void WriteUntilKilled(const std::string& path, int readyPipe, pid_t parent) {
    try {
        Settings settings(path);
        int counter = settings.GetInt("counter", 0);
        for (int i = 0; i < 1000000; ++i) {
            ++counter;
            bool ok = settings.SetString("payload", counter % 2 ? AllB : AllA) &&
                      settings.SetInt("counter", counter);
            if (!ok) ::_exit(2);
            // The parent waits for one finished write so every kill finds the loop running.
            if (i == 0 && ::write(readyPipe, "x", 1) != 1) ::_exit(3);
            // Orphaned when the test run itself is stopped: no one is left to kill us.
            if (::getppid() != parent) ::_exit(5);
        }
    } catch (...) {
        ::_exit(4);
    }
    ::_exit(0);
}

// One of the contents the writer produces: a whole payload and the counter of its last write.
void ExpectCompleteContent(const std::string& path, int& lastCounter) {
    nlohmann::json content = nlohmann::json::parse(SettingsTest::ReadBytes(path), nullptr, false);
    ASSERT_TRUE(content.is_object()) << path << " is not a complete JSON object";
    ASSERT_EQ(content.size(), 2u) << content.dump().substr(0, 200);
    ASSERT_TRUE(content.contains("payload") && content["payload"].is_string());
    const std::string& payload = content["payload"].get_ref<const std::string&>();
    EXPECT_TRUE(payload == AllA || payload == AllB) << "payload of " << payload.size() << " bytes";
    ASSERT_TRUE(content.contains("counter") && content["counter"].is_number_integer());
    int counter = content["counter"].get<int>();
    EXPECT_GE(counter, lastCounter);
    lastCounter = counter;
}

TEST(SettingsCrash, AWriterKilledAtAnyMomentLeavesOneCompleteContent) {
    TempDir dir;
    const std::string path = dir.File("settings.json");
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    int lastCounter = 0;
    {
        // Both keys from the start, so that every content the writer leaves has both.
        Settings first(path);
        ASSERT_TRUE(first.SetInt("counter", 0) && first.SetString("payload", AllA));
    }

    for (int round = 0; round < Kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t parent = ::getpid();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            WriteUntilKilled(path, ready[1], parent);
        }
        ::close(ready[1]);
        char byte = 0;
        ssize_t got = ::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "the writer stopped before its first write, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        int before = lastCounter;
        ExpectCompleteContent(path, lastCounter);
        // The first pair of writes had returned, so it must be there.
        EXPECT_GT(lastCounter, before);
        int backupCounter = 0;
        ExpectCompleteContent(path + ".bak", backupCounter);
        EXPECT_LE(backupCounter, lastCounter);

        Engine::ScopedCapture capture;
        Settings fresh(path);
        EXPECT_TRUE(capture->entries.empty()) << capture->entries.front().text;
        EXPECT_EQ(fresh.GetInt("counter"), lastCounter);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"settings.json", "settings.json.bak"}));
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
}

}  // namespace
