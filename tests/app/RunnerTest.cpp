// Where the game looks for its data and writes its user files.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Runner.h"
#include "tests/app/RunProcess.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope (each test runs in its own process).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(Runner, UserDirComesFromTheFlagThenXdgThenHome) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ("/given", App::FindUserDir("/given"));
        EXPECT_EQ("/data/xdg/duskroom", App::FindUserDir(""));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/xdg");  // invalid: ignored
        EXPECT_EQ("/home/tester/.local/share/duskroom", App::FindUserDir(""));
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ("/home/tester/.local/share/duskroom", App::FindUserDir(""));
}

TEST(Runner, DataDirIsNextToTheExecutableOrOneUpOrTheSourceTree) {
    fs::path root = TestSupport::ScratchFolder("data_dir");
    fs::create_directories(root / "beside" / "levels");
    fs::create_directories(root / "up" / "levels");
    fs::create_directories(root / "up" / "bin");
    fs::create_directories(root / "far" / "levels");
    fs::create_directories(root / "far" / "a" / "b");

    EXPECT_EQ("/given", App::FindDataDir("/given", "/anything/duskroom"));
    EXPECT_EQ((root / "beside").string(),
              App::FindDataDir("", (root / "beside" / "duskroom").string()));
    EXPECT_EQ((root / "up").string(),
              App::FindDataDir("", (root / "up" / "bin" / "duskroom").string()));
    // Two folders up is not "next to the executable": the source tree is used instead.
    EXPECT_EQ(DUSKROOM_SOURCE_DIR,
              App::FindDataDir("", (root / "far" / "a" / "b" / "duskroom").string()));
    fs::remove_all(root);
}

}  // namespace
