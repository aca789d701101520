/*
 * Checks the preferred language and the user's data folder against environment variables that each
 * test sets itself. ScopedEnv undoes the changes at the end of a test, so later tests see the
 * environment as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/SystemLocale.h"
#include "engine/platform/UserFolders.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, since getenv's pointer may not survive
        // setenv. A null value removes the variable.
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        // Undone newest first, so a name set twice ends with the value it had before the first
        // Set.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

}  // namespace

TEST(SystemLocale, ReadsTheUsersPreferredLanguages) {
    ScopedEnv env;
    // Cleared so that the machine's own settings cannot decide the result.
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANGUAGE", "uk_UA:en");
    env.Set("LANG", "uk_UA.UTF-8");
    auto preferred = SystemLocale::Preferred();
    ASSERT_FALSE(preferred.empty());
    EXPECT_EQ(preferred.front(), "uk-UA");
    EXPECT_EQ(SystemLocale::Language(), "uk");
}

TEST(SystemLocale, ThePlainCLocaleCountsAsUnknown) {
    ScopedEnv env;
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANGUAGE", nullptr);
    env.Set("LANG", "C");
    // "C" names no language, so the answer falls back to English.
    EXPECT_EQ(SystemLocale::Language(), "en");
}

TEST(UserFolders, MakesTheDataFolderUnderTheUsersDataHome) {
    ScopedEnv env;
    // The process id keeps test runs at the same time apart.
    fs::path home = fs::temp_directory_path() / ("duskroom-home-" + std::to_string(::getpid()));
    env.Set("XDG_DATA_HOME", home.c_str());
    std::string folder = UserFolders::DataFolder("duskroom-test");
    EXPECT_EQ(folder, (home / "duskroom-test").string() + "/");
    EXPECT_TRUE(fs::is_directory(folder));
    fs::remove_all(home);
}
