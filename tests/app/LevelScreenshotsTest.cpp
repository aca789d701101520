// The shipped levels' look, kept: each level's opening (frame 60, two seconds in, once the fades
// are done) drawn by the game as a person starts
// it (`duskroom --headless --screenshot`), shrunk to 320 x 180 and compared with the stored
// picture in tests/fixtures/render/levels/ within a tolerance, so that a change that breaks a
// level's look (a shader, a material, a light, a texture that fails to load) is seen.
// DUSKROOM_UPDATE_REFERENCES=1 stores the new pictures after a wanted change.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/Image.h"
#include "tests/app/GameScreenshot.h"
#include "tests/engine/render/OffscreenWindow.h"

namespace {

namespace fs = std::filesystem;
using Engine::Image;

// Each pixel of the result the mean of a `factor` x `factor` block: small enough to keep, and
// the driver's differences along edges average out.
Image Shrunk(const Image& image, int factor) {
    Image out(image.Width() / factor, image.Height() / factor);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const uint8_t* p = image.At(x * factor + i, y * factor + j);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            uint8_t* q = &out.Pixels()[(std::size_t(y) * std::size_t(out.Width()) + x) * 4];
            for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>(sum[c] / (factor * factor));
        }
    return out;
}

class LevelScreenshots : public testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(LevelScreenshots, TheOpeningLooksAsStored) {
    const std::string level = GetParam();
    fs::path scratch = TestSupport::ScratchFolder("level_screenshot_" + level);
    fs::path shot = fs::path(DUSKROOM_BINARY_DIR) / "render-test" / "levels" / (level + ".png");
    Image image;
    TestSupport::TakeScreenshot(
        shot,
        {"--level", level, "--frames", "60", "--fixed-dt", "0.0333", "--seed", "1", "--lang", "en",
         "--data", DUSKROOM_SOURCE_DIR, "--user-dir", (scratch / "user").string()},
        scratch, image);
    if (IsSkipped() || HasFatalFailure()) return;
    Image small = Shrunk(image, 4);
    fs::path smallFile = shot;
    smallFile.replace_filename(level + "-320.png");
    ASSERT_EQ(small.WritePng(smallFile.string()), "");
    RenderTest::ExpectMatchesReference(
        small, fs::path(DUSKROOM_FIXTURES_DIR) / "render" / "levels" / (level + ".png"), smallFile);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelScreenshots,
                         testing::Values("MainMenu", "StartRoom", "prison", "Hexagons", "Corridor",
                                         "Epilogue"));
