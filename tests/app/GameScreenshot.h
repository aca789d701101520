#pragma once
// One picture of the game taken as a person takes it: `duskroom --headless --screenshot FILE`
// with the caller's flags, read back. The tests of the shipped levels' and the Sandbox room's
// look share it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/app/RunProcess.h"

namespace TestSupport {

// Runs the game for the picture at `shot` and reads it into `image` (1280 x 720). The run must
// exit 0 without a warning or an error. A machine without the offscreen driver ("cannot draw")
// skips the test, unless DUSKROOM_REQUIRE_OFFSCREEN=1 makes that a failure. A skip or a fatal
// failure here ends only this call: the caller returns on
// `IsSkipped() || HasFatalFailure()`.
inline void TakeScreenshot(const std::filesystem::path& shot, const std::vector<std::string>& args,
                           const std::filesystem::path& scratch, Engine::Image& image) {
    std::filesystem::create_directories(shot.parent_path());
    std::vector<std::string> all{"--headless", "--screenshot", shot.string()};
    all.insert(all.end(), args.begin(), args.end());
    ProcessResult result = RunProcess(BuiltProgram("app/duskroom"), all, scratch);
    if (result.exitCode == 1 && result.err.find("cannot draw") != std::string::npos) {
        if (std::getenv("DUSKROOM_REQUIRE_OFFSCREEN")) FAIL() << result.err;
        GTEST_SKIP() << "offscreen drawing is unavailable here: " << result.err;
    }
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "") << "no warnings or errors on the way";
    std::string error;
    image = Engine::Image::ReadPng(shot.string(), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(image.Width(), 1280);
    ASSERT_EQ(image.Height(), 720);
}

}  // namespace TestSupport
