#pragma once
// The one hidden 160 x 120 offscreen window that every drawing test of the process shares, never
// closed: closing it unloads the GL driver, whose own bookkeeping then shows up as leaks under
// the sanitizers, and a second window would take the current GL context from the first.
// Also the reference-image check the drawing tests share.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Window.h"
#include "engine/render/Image.h"

namespace RenderTest {

inline Engine::Window* SharedOffscreenWindow(std::string& outError) {
    static std::string error;
    static Engine::Window* window = [] {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Engine::WindowSettings settings;
        settings.width = 160;
        settings.height = 120;
        settings.hidden = true;
        settings.vsync = false;
        return Engine::Window::Create(settings, error).release();
    }();
    outError = error;
    return window;
}

// Where offscreen drawing is unavailable: a failure where it is required (CI sets
// DUSKROOM_REQUIRE_OFFSCREEN), a skip elsewhere. A macro, since both must return from the caller.
#define DUSKROOM_SKIP_UNLESS_OFFSCREEN(window, error)                                             \
    if (!(window)) {                                                                              \
        if (std::getenv("DUSKROOM_REQUIRE_OFFSCREEN"))                                            \
            FAIL() << "offscreen GLES 3.0 drawing is required here but unavailable: " << (error); \
        GTEST_SKIP() << "offscreen GLES 3.0 drawing is unavailable: " << (error);                 \
    }

// Compares `actual` with the stored reference: small rasterisation differences between drivers
// pass, a wrong colour, a missing glyph or a shifted element does not. On a mismatch the
// difference image is written next to `actualFile` (name.diff.png). DUSKROOM_UPDATE_REFERENCES=1
// stores `actual` as the new reference instead.
inline void ExpectMatchesReference(const Engine::Image& actual,
                                   const std::filesystem::path& reference,
                                   const std::filesystem::path& actualFile, int threshold = 24,
                                   double maxPixelsOverFraction = 0.01, double maxMeanDelta = 2.0) {
    using Engine::Image;
    if (std::getenv("DUSKROOM_UPDATE_REFERENCES")) {
        ASSERT_EQ(actual.WritePng(reference.string()), "");
    }
    std::string error;
    Image expected = Image::ReadPng(reference.string(), error);
    ASSERT_EQ(error, "") << "no reference image; look at " << actualFile
                         << " and rerun with DUSKROOM_UPDATE_REFERENCES=1 to store it";
    Engine::ImageDifference d = Image::Compare(actual, expected, threshold);
    bool same = d.sizeMatches &&
                d.pixelsOver <= static_cast<long long>(actual.Width() * actual.Height() *
                                                       maxPixelsOverFraction) &&
                d.meanChannelDelta < maxMeanDelta;
    if (!same) {
        std::filesystem::path diff = actualFile;
        diff.replace_extension(".diff.png");
        if (d.sizeMatches) Image::Difference(actual, expected).WritePng(diff.string());
        ADD_FAILURE() << "the image differs from " << reference << ": " << d.pixelsOver
                      << " pixels off, mean " << d.meanChannelDelta << ", worst "
                      << d.maxChannelDelta << "; see " << diff;
    }
}

}  // namespace RenderTest
