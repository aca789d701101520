// The game as a person starts it for a picture: `duskroom --headless --screenshot` draws the
// Sandbox room offscreen at frame 120 of a fixed-step run, which must show the room lit by its
// lamp, the note on the table and the on-screen controls. Machines without the offscreen driver
// skip (DUSKROOM_REQUIRE_OFFSCREEN=1 makes that a failure).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/Image.h"
#include "tests/app/GameScreenshot.h"
#include "tests/app/RunProcess.h"
#include "tests/engine/render/OffscreenWindow.h"

namespace {

namespace fs = std::filesystem;
using Engine::Image;

const std::string Repo = DUSKROOM_SOURCE_DIR;

// The brightest channel sum in a small square around (x, y).
int Brightest(const Image& image, int x, int y, int radius = 4) {
    int best = 0;
    for (int j = std::max(0, y - radius); j <= std::min(image.Height() - 1, y + radius); ++j)
        for (int i = std::max(0, x - radius); i <= std::min(image.Width() - 1, x + radius); ++i) {
            const uint8_t* p = image.At(i, j);
            best = std::max(best, p[0] + p[1] + p[2]);
        }
    return best;
}

}  // namespace

TEST(SandboxScreenshot, Frame120ShowsTheLitRoomTheNoteAndTheControls) {
    fs::path scratch = TestSupport::ScratchFolder("sandbox_screenshot");
    fs::path shot = fs::path(DUSKROOM_BINARY_DIR) / "render-test" / "sandbox-120.png";
    Image image;
    TestSupport::TakeScreenshot(
        shot,
        {"--level", "Sandbox", "--frames", "120", "--fixed-dt", "0.016", "--seed", "1", "--lang",
         "en", "--data", Repo, "--levels", DUSKROOM_FIXTURES_DIR "/levels/demo", "--user-dir",
         (scratch / "user").string()},
        scratch, image);
    if (IsSkipped() || HasFatalFailure()) return;

    // The lamp: its light on the ceiling right above it beats the far corner of the ceiling.
    EXPECT_GT(Brightest(image, 560, 60), Brightest(image, 60, 80) + 150)
        << "the lamp lights the ceiling";
    // The note lies pale on the darker table top.
    EXPECT_GT(Brightest(image, 625, 343, 3), 540) << "the note on the table";
    EXPECT_GT(Brightest(image, 625, 343, 3), Brightest(image, 690, 346, 2) + 200)
        << "paler than the table";
    EXPECT_LT(Brightest(image, 690, 346, 2), 400) << "the table around it";
    // The joystick's ring and knob over the floor at the bottom left, the pad's outline at the
    // bottom right.
    EXPECT_GT(Brightest(image, 180, 442, 3), Brightest(image, 180, 470, 3) + 60)
        << "the joystick's ring";
    EXPECT_GT(Brightest(image, 180, 540, 3), Brightest(image, 180, 610, 3) + 60)
        << "the joystick's knob";
    EXPECT_GT(Brightest(image, 1100, 443, 3), Brightest(image, 1100, 470, 3) + 60)
        << "the touch pad's outline";

    RenderTest::ExpectMatchesReference(
        image, fs::path(DUSKROOM_FIXTURES_DIR) / "render" / "sandbox-120.png", shot);
}

TEST(SandboxScreenshot, ScreenshotFlagErrorsNameTheFlag) {
    fs::path scratch = TestSupport::ScratchFolder("sandbox_screenshot_errors");
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--screenshot"}, "--screenshot: missing value"},
        {{"--headless", "--level", "Sandbox", "--frames", "0", "--screenshot",
          (scratch / "a.png").string()},
         "--screenshot: needs at least one frame"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data", Repo, "--levels", DUSKROOM_FIXTURES_DIR "/levels/demo",
                                 "--user-dir", (scratch / "user").string()});
        auto result =
            TestSupport::RunProcess(TestSupport::BuiltProgram("app/duskroom"), args, scratch);
        EXPECT_EQ(result.exitCode, 2) << c.expected;
        EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
    }
}
