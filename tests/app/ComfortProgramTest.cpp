// The game as a player starts it: without a display it says how to run headless, F12 saves a
// screenshot into the user folder, and the menus' Quit ends the run.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "engine/platform/Application.h"
#include "tests/app/RunProcess.h"

namespace {
namespace fs = std::filesystem;

// This process's environment without the variables that point SDL at a display.
std::vector<std::string> WithoutDisplay() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool display = false;
        // Each name ends in "=", so only that exact variable matches at the start of an entry.
        // "WAYLAND_DISPLAY=wayland-0" does not begin with "DISPLAY=", which is why it has its own
        // place in the list.
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="})
            display = display || entry.rfind(name, 0) == 0;
        if (!display) env.push_back(entry);
    }
    return env;
}
}  // namespace

TEST(ComfortProgram, WithoutADisplayTheGameSaysHowToRunHeadlessAndExits1) {
    fs::path scratch = TestSupport::ScratchFolder("nodisplay");
    std::vector<std::string> env = WithoutDisplay();
    auto result =
        TestSupport::RunProcess(TestSupport::BuiltProgram("app/duskroom"),
                                {"--user-dir", (scratch / "user").string()}, scratch, &env);
    EXPECT_EQ(result.exitCode, 1);
    // Compared whole rather than searched, so an extra warning before or after the message fails
    // too.
    EXPECT_EQ(result.err, App::NoDisplayMessage) << "one line, and nothing else";

    // The same environment with --headless has to work, which ties the failure above to the
    // missing display. Two frames keep the run short.
    auto headless = TestSupport::RunProcess(
        TestSupport::BuiltProgram("app/duskroom"),
        {"--headless", "--frames", "2", "--level", "Sandbox", "--levels",
         DUSKROOM_FIXTURES_DIR "/levels/demo", "--user-dir", (scratch / "user").string()},
        scratch, &env);
    EXPECT_EQ(headless.exitCode, 0) << headless.err;
}

TEST(ComfortProgram, F12SavesAScreenshotIntoTheUserFolderAndQuitEndsTheRun) {
    fs::path scratch = TestSupport::ScratchFolder("f12");
    // A window nobody sees, with the real event pump: what a desktop run does, without a display.
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied before setenv below, because the pointer from getenv may no longer hold the old value
    // once the variable changes.
    std::string kept = previous ? previous : "";
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The 30 frames are only a backstop: if Quit did nothing the run would still end, and the
    // frame count below would show it.
    auto parsed = App::ParseCommandLine(
        {"--level", "Sandbox", "--levels", DUSKROOM_FIXTURES_DIR "/levels/demo", "--frames", "30",
         "--fixed-dt", "0.016", "--user-dir", (scratch / "user").string()});
    ASSERT_EQ(parsed.error, "");
    long long drawn = 0;
    bool canQuit = false;
    App::RunHooks hooks;
    hooks.frameDrawn = [&](long long index) {
        // The index counts from 0, so index 4 makes five frames drawn.
        drawn = index + 1;
        // Pressed after the second frame and with Quit asked for at index 4, so frames 2 to 4 are
        // left for the key to be read and the picture written.
        if (index == 1) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_F12;
            e.key.state = SDL_PRESSED;
            SDL_PushEvent(&e);
        }
        if (index == 4) {
            // Asked inside the hook, since that is where the test gets control while the run is
            // still going.
            canQuit = Engine::Application::CanQuit();
            Engine::Application::RequestQuit();
        }
    };
    int code = App::Run(parsed.options, App::ExecutablePath(nullptr), hooks);
    // Put back before the checks below, which may leave the test early and would otherwise leak
    // the offscreen driver into later tests of this process.
    if (previous)
        ::setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    else
        ::unsetenv("SDL_VIDEODRIVER");
    // Exit code 1 without a single frame is taken as a missing offscreen driver. Code 1 after a
    // frame was drawn falls through to the assertion and fails.
    if (code == 1 && drawn == 0) {
        if (std::getenv("DUSKROOM_REQUIRE_OFFSCREEN")) FAIL() << "offscreen drawing is unavailable";
        GTEST_SKIP() << "offscreen drawing is unavailable here";
    }
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(canQuit) << "a desktop run offers Quit";
    EXPECT_EQ(drawn, 5) << "Quit ended the run after the frame it was chosen in";
    std::vector<fs::path> shots;
    for (auto& entry : fs::directory_iterator(scratch / "user"))
        if (entry.path().extension() == ".png") shots.push_back(entry.path());
    ASSERT_EQ(shots.size(), 1u) << "F12 saved one screenshot";
    EXPECT_EQ(shots[0].filename().string().rfind("duskroom-", 0), 0u) << shots[0];
    EXPECT_GT(fs::file_size(shots[0]), 1000u);
}
