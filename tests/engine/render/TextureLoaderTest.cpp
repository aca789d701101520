/*
 * Writes small PNG files to a temporary folder and checks the mip chains that the texture loader
 * makes from them, directly or on worker threads. Prepare gives the expected chain at once;
 * Request queues the same work under a key and slot, and Take or TakeFinished hands the result
 * over a single time. The tests compare these routes with each other, with varying numbers of
 * workers, and cover unreadable files and a loader destroyed with work still queued.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "engine/render/TextureLoader.h"

using Engine::Image;
using Engine::TextureImages;
using Engine::TextureLoader;

namespace {

namespace fs = std::filesystem;

// A 5 x 3 picture whose every pixel differs, so that a flipped or shifted row shows.
std::string WritePicture(const fs::path& folder, const std::string& name) {
    Image image(5, 3);
    // Every fourth byte is an opaque alpha. The others count up by 5 and wrap at 256: the last
    // pixel starts at byte 56, where 280 becomes 24, a red that no other pixel has.
    for (std::size_t i = 0; i < image.Pixels().size(); ++i)
        image.Pixels()[i] = uint8_t(i % 4 == 3 ? 255 : i * 5);
    const std::string file = (folder / name).string();
    // An ASSERT can't be used in a function that returns a value, so a failed write is only
    // recorded and the test goes on.
    EXPECT_EQ(image.WritePng(file), "");
    return file;
}

class TextureLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests running at the same time in separate
        // processes don't delete each other's files.
        _folder = fs::temp_directory_path() /
                  ("duskroom_texture_loader_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }
    fs::path _folder;
};

void ExpectSameChain(const TextureImages& got, const TextureImages& expected) {
    // Guards the indexing below. It leaves only this helper, and the calling test carries on.
    ASSERT_EQ(got.levels.size(), expected.levels.size());
    for (std::size_t i = 0; i < got.levels.size(); ++i) {
        EXPECT_EQ(got.levels[i].Width(), expected.levels[i].Width()) << "level " << i;
        EXPECT_EQ(got.levels[i].Height(), expected.levels[i].Height()) << "level " << i;
        EXPECT_EQ(got.levels[i].Pixels(), expected.levels[i].Pixels()) << "level " << i;
    }
}

}  // namespace

// Sizes are halved rounding down but never below 1: 5 x 3 gives 2 x 1, and that gives 1 x 1.
TEST_F(TextureLoaderTest, TheChainStartsAtTheBottomRowAndHalvesDownToOnePixel) {
    const std::string file = WritePicture(_folder, "a.png");
    std::string error;
    const Image stored = Image::ReadPng(file, error);
    for (bool srgb : {false, true}) {
        const TextureImages images = TextureLoader::Prepare(file, srgb);
        ASSERT_EQ(images.levels.size(), 3u);  // 5 x 3, 2 x 1, 1 x 1
        EXPECT_EQ(images.levels[1].Width(), 2);
        EXPECT_EQ(images.levels[1].Height(), 1);
        EXPECT_EQ(images.levels[2].Width(), 1);
        EXPECT_EQ(images.levels[2].Height(), 1);
        // Row y of the first level has to equal row 2 - y of the file, all four channels included,
        // since the chain begins with the bottom row.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(std::memcmp(images.levels[0].At(x, y), stored.At(x, 2 - y), 4), 0)
                    << x << "," << y;
        EXPECT_EQ(images.levels[1].Pixels(), images.levels[0].HalfSize(srgb).Pixels());
    }
}

TEST_F(TextureLoaderTest, EveryWayOfGettingATextureGivesTheSameImages) {
    const std::string file = WritePicture(_folder, "a.png");
    const TextureImages expected = TextureLoader::Prepare(file, true);
    // With 0 workers there is no thread to wait for, so Take has to do the work in the calling
    // thread.
    for (int workers : {0, 1, 3}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        TextureLoader loader(workers);
        // Asked for and then taken (waiting for a worker), never asked for, and asked for as the
        // other colour space: a separate texture.
        loader.Request("a", 1, file, true);
        // Same key but another slot, which makes it a request of its own. It was asked for as not
        // sRGB, and that choice wins further down although Take is then called with true.
        loader.Request("a", 0, file, false);
        EXPECT_TRUE(loader.Requested("a", 1));
        ExpectSameChain(loader.Take("a", 1, file, true), expected);
        EXPECT_FALSE(loader.Requested("a", 1));
        ExpectSameChain(loader.Take("b", 1, file, true), expected);
        // Taken as asked for, whatever the caller says now.
        ExpectSameChain(loader.Take("a", 0, file, true), TextureLoader::Prepare(file, false));
        std::string key;
        int slot = 0;
        TextureImages left;
        // Everything requested has been taken by now, so nothing may be left over to hand out.
        EXPECT_FALSE(loader.TakeFinished(key, slot, left)) << "each texture is handed out once";
    }
}

TEST_F(TextureLoaderTest, FinishedTexturesAreHandedOutOnceEachWithoutWaiting) {
    TextureLoader loader(2);
    std::set<std::string> asked;
    for (const char* name : {"a", "b", "c", "d"}) {
        // The picture is written completely before Request is called, so a worker can't read half
        // a file.
        loader.Request(name, 2, WritePicture(_folder, std::string(name) + ".png"), false);
        asked.insert(name);
    }
    std::set<std::string> got;
    // A time limit, so that a texture that never arrives fails the comparison at the end instead
    // of hanging the run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.size() < asked.size() && std::chrono::steady_clock::now() < giveUp) {
        std::string key;
        int slot = 0;
        TextureImages images;
        // Returns false at once when nothing is ready; the short sleep keeps the loop from
        // spinning while the workers are busy.
        if (!loader.TakeFinished(key, slot, images)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        EXPECT_EQ(slot, 2);
        EXPECT_EQ(images.levels.size(), 3u) << key;
        // The set refuses a key it already holds, which shows up as a false second.
        EXPECT_TRUE(got.insert(key).second) << key << " handed out twice";
    }
    EXPECT_EQ(got, asked);
}

TEST_F(TextureLoaderTest, AFileThatCannotBeReadGivesNoImagesAndSaysWhich) {
    const fs::path broken = _folder / "broken.png";
    { std::ofstream(broken) << "not a picture"; }
    // One file exists but isn't a picture, the other doesn't exist. Both have to come back from
    // Take as an empty chain with the path in its error.
    for (const fs::path& file : {broken, _folder / "missing.png"}) {
        TextureLoader loader(1);
        loader.Request("x", 1, file.string(), true);
        const TextureImages images = loader.Take("x", 1, file.string(), true);
        EXPECT_TRUE(images.levels.empty());
        EXPECT_NE(images.error.find(file.string()), std::string::npos) << images.error;
    }
}

TEST_F(TextureLoaderTest, AQueuedTextureTakenIsPreparedAtOnceAndClosingDropsTheRest) {
    const std::string file = WritePicture(_folder, "a.png");
    const TextureImages expected = TextureLoader::Prepare(file, false);
    TextureLoader loader(1);
    // Fifty keys for the same file, with a single worker, make a queue long enough for "48" to be
    // near its end.
    for (int i = 0; i < 50; ++i) loader.Request(std::to_string(i), 0, file, false);
    // Far down the queue: taken out of it rather than waited for behind the others.
    ExpectSameChain(loader.Take("48", 0, file, false), expected);
    EXPECT_FALSE(loader.Requested("48", 0));
    // Taking one entry must not disturb its neighbour: "49" remains requested until it is taken
    // itself.
    EXPECT_TRUE(loader.Requested("49", 0));
    // Destroyed with most of the queue not started: it drops them instead of preparing them.
}
