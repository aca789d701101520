// The flicker of a light and the level's render settings, on the null backend: both work through
// the engine's components alone.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Light.h"
#include "engine/render/LightFlicker.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"
#include "tests/engine/render/RenderTestWorld.h"

using namespace Engine;

namespace {

// A world with one lamp whose Light and LightFlicker sit on the same object. The intensity is set
// to 2 before the flicker is added, and the tests measure against that 2. The flicker's fields are
// written after it is added but before the first Step, so they must take effect from then on.
struct FlickerWorld : RenderTest::RenderTestWorld {
    Light* light = nullptr;
    LightFlicker* flicker = nullptr;
    FlickerWorld(float amount, float outChance, int seed = 3) {
        auto& lamp = world.CreateObject("Lamp");
        light = &lamp.AddComponent<Light>();
        light->SetIntensity(2.0f);
        flicker = &lamp.AddComponent<LightFlicker>();
        flicker->_amount = amount;
        flicker->_outChance = outChance;
        flicker->_seed = seed;
    }
    // The light's intensity over `frames` frames of 1/60 s.
    std::vector<float> Run(int frames) {
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i) {
            Step();
            seen.push_back(light->Intensity());
        }
        return seen;
    }
};

}  // namespace

TEST(LightFlicker, WandersBelowTheAuthoredIntensityAndRepeatsForTheSameSeed) {
    // Each fixture has a world of its own, so a and b share nothing but their settings and the
    // default seed 3.
    FlickerWorld a(0.4f, 0.0f), b(0.4f, 0.0f), other(0.4f, 0.0f, 4);
    const std::vector<float> seen = a.Run(300);
    EXPECT_EQ(seen, b.Run(300)) << "a replay flickers the same";
    EXPECT_NE(seen, other.Run(300)) << "another seed flickers otherwise";
    const auto [lo, hi] = std::minmax_element(seen.begin(), seen.end());
    // Amount 0.4 may take away at most that share of the intensity: 2 * (1 - 0.4) = 1.2 is the
    // floor, and 2 itself the ceiling.
    EXPECT_GE(*lo, 2.0f * 0.6f - 1e-4f);
    EXPECT_LE(*hi, 2.0f + 1e-4f);
    EXPECT_GT(*hi - *lo, 0.3f) << "it visibly changes";
    // Smooth: no jump between two frames larger than a step of the noise allows.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(std::abs(seen[i] - seen[i - 1]), 0.2f);

    // The last frame may have left the light anywhere between 1.2 and 2, so disabling has to write
    // the authored value back.
    a.flicker->SetEnabled(false);
    EXPECT_FLOAT_EQ(a.light->Intensity(), 2.0f) << "left at the authored intensity";
}

TEST(LightFlicker, GoesOutBrieflyAtAboutItsChancePerSecond) {
    // With amount 0 the light is either at 2 or out. A chance of 0.5 per second over 60 seconds
    // makes about 30 outages, and the bounds below leave room for the spread of a random sequence.
    FlickerWorld w(0.0f, 0.5f);
    w.flicker->_outDuration = 0.1f;
    const std::vector<float> seen = w.Run(60 * 60);  // a minute
    int outages = 0, darkFrames = 0, longest = 0, run = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const bool dark = seen[i] == 0.0f;
        if (dark) {
            ++darkFrames;
            // An outage counts once, at its first dark frame; the test for i == 0 comes first so
            // that seen[i - 1] is not read before the start.
            if (i == 0 || seen[i - 1] != 0.0f) ++outages;
            longest = std::max(longest, ++run);
        } else {
            EXPECT_FLOAT_EQ(seen[i], 2.0f) << "no wander at amount 0";
            run = 0;
        }
    }
    EXPECT_GT(outages, 15);
    EXPECT_LT(outages, 50);
    // 0.1 s is 6 frames of 1/60 s, so 13 allows two outages end to end and one frame over.
    EXPECT_LE(longest, 13) << "each lasts about its duration (overlaps may join two)";
    EXPECT_GT(darkFrames, outages * 4);
}

TEST(RenderSettings, SetsTheLevelsLookWhileEnabledAndPutsTheDefaultsBack) {
    RenderTest::RenderTestWorld w;
    auto& object = w.world.CreateObject("Look");
    auto& settings = object.AddComponent<RenderSettings>();
    settings.SetFogDensity(0.2f);
    settings.SetExposure(1.5f);
    settings.SetVignette(2.0f);
    const auto global = [](const char* name) {
        // The fallback -1 equals none of the values expected below, so an unset global cannot pass
        // for a 0.
        return Shader::GetGlobalFloat(ShaderProperty::Id(name), -1.0f);
    };
    EXPECT_FLOAT_EQ(global("_DistanceFogDensity"), 0.2f);
    EXPECT_FLOAT_EQ(global("_Exposure"), 1.5f);
    EXPECT_FLOAT_EQ(global("_Vignette"), 1.0f) << "strengths are clamped to 0..1";
    EXPECT_FLOAT_EQ(global("_FinalPass"), 1.0f);
    settings.SetVignette(0.0f);
    // Exposure is still 1.5 and fog 0.2 at this point, so neither of them calls for the final pass
    // by itself.
    settings.SetAntiAliasing(false);
    EXPECT_FLOAT_EQ(global("_FinalPass"), 0.0f) << "no pass that would only copy the image";
    settings.SetGrain(0.3f);
    EXPECT_FLOAT_EQ(global("_FinalPass"), 1.0f);

    // The component still holds grain 0.3 and exposure 1.5; the globals must drop to their
    // defaults all the same.
    object.SetActive(false);
    EXPECT_FLOAT_EQ(global("_DistanceFogDensity"), 0.0f);
    EXPECT_FLOAT_EQ(global("_Exposure"), 1.0f);
    EXPECT_FLOAT_EQ(global("_FinalPass"), 0.0f);
    settings.SetFogDensity(0.5f);
    EXPECT_FLOAT_EQ(global("_DistanceFogDensity"), 0.0f) << "a disabled one changes nothing";
    // The density set while inactive was kept, so 0.5 appears now and not the earlier 0.2.
    object.SetActive(true);
    EXPECT_FLOAT_EQ(global("_DistanceFogDensity"), 0.5f);
}
