// The sky's transition values frame by frame, the fog pass on its camera, and lightmap placement
// copied between renderers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/ShaderProperty.h"
#include "game/effects/FogEffect.h"
#include "game/effects/SkyboxAnimator.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

using Game::Effects::SkyboxAnimator;

// Checks three effects through what they leave on engine objects: progress values on sky
// materials, a post pass on a camera, and lightmap placement on a renderer. The constructor writes
// small material files and makes their folder the asset root, which has to happen before a level
// that names them is loaded. Each test then loads its level, steps frames and reads the results,
// and teardown fails it if anything was logged as a failure.
class SkyAndLightTest : public EffectsTest::EffectsFixture {
protected:
    SkyAndLightTest() {
        std::filesystem::create_directories(dir.Path() / "materials");
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a level can read it. The 0.3 marks a material the animator has not
        // written to yet.
        std::ofstream(dir.Path() / "materials" / "sky.json")
            << R"({ "shader": "Sky", "floats": { "_Progress": 0.3 } })";
        std::ofstream(dir.Path() / "materials" / "fog.json") << R"({ "shader": "Fog" })";
        Engine::RenderAssets::SetRoot(dir.Path().string());
    }
    void TearDown() override { EXPECT_EQ(Failures(), std::vector<std::string>{}); }

    // Two sky domes animated together and a third renderer that shares their material.
    void LoadSky(const std::string& curve, float time, float delay) {
        // The three renderers name the same file, so they start out on one shared material.
        const std::string dome =
            R"({ "type": "MeshRenderer", "fields": { "_material": "materials/sky.json" } })";
        // The curve is pasted in as raw JSON, so a test can pass either a bare list of keys or an
        // object with tangents.
        Load({R"({ "name": "Inner", "components": [ )" + dome + " ] }",
              R"({ "name": "Outer", "components": [ )" + dome + " ] }",
              R"({ "name": "Bystander", "components": [ )" + dome + " ] }",
              R"({ "name": "Sky", "components": [ { "type": "SkyboxAnimator", "fields": {
                   "_renderers": ["Inner", "Outer"], "_time": )" +
                  std::to_string(time) + R"(, "_delay": )" + std::to_string(delay) +
                  R"(, "_curve": )" + curve + " } } ] }"});
    }
    // Once the animator has given a renderer its own material, SharedMaterial returns that one, so
    // this reads the animated value for the domes and the file's value for the bystander.
    float ProgressOf(const std::string& path) {
        return Get<Engine::MeshRenderer>(path).SharedMaterial()->GetFloat(
            SkyboxAnimator::Progress());
    }

    AudioTest::TempDir dir{"effects"};
};

// With linear tangents the curve's value equals its time, so the expected values can pass elapsed
// time straight to ShaderValue.
const char* const Rising =
    R"({ "tangents": "Linear", "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 1 } ] })";

TEST_F(SkyAndLightTest, TheSkyWaitsItsDelayThenFollowsTheCurveAndStopsAtItsEnd) {
    LoadSky(Rising, 1.0f, 0.5f);
    std::vector<float> inner;
    // Nine frames go past the end of the transition in the sixth, so the last three show that the
    // value then holds.
    for (int i = 0; i < 9; ++i) {
        world.Step(0.3);
        inner.push_back(ProgressOf("Inner"));
        EXPECT_EQ(ProgressOf("Outer"), inner.back()) << "both domes alike";
    }
    // Started in the first frame (t = 0.3); the delay is over in the frame where t reaches 0.8.
    // Elapsed then runs 0.3, 0.6, 0.9, 1.2: the last reads the curve past its end, where it holds.
    const std::vector<float> expected = {0.3f,
                                         0.3f,
                                         SkyboxAnimator::ShaderValue(0.3f),
                                         SkyboxAnimator::ShaderValue(0.6f),
                                         SkyboxAnimator::ShaderValue(0.9f),
                                         0.751f,
                                         0.751f,
                                         0.751f,
                                         0.751f};
    ASSERT_EQ(inner.size(), expected.size());
    for (std::size_t i = 0; i < inner.size(); ++i)
        EXPECT_NEAR(inner[i], expected[i], 1e-5f) << "frame " << i + 1;
    // The curve's 0 and 1 map to -0.2 and 0.751, and the untouched 0.3 lies between them.
    for (float v : inner) {
        EXPECT_GE(v, -0.2f);
        EXPECT_LE(v, 0.751f + 1e-6f);
    }
    EXPECT_EQ(ProgressOf("Bystander"), 0.3f) << "the shared material is never changed";
}

TEST_F(SkyAndLightTest, TheSkyGetsOwnMaterialsBeforeTheFirstFrameEvenWithoutADelay) {
    // The curve starts at 1, which would show as 0.751, so a write in the first frame could not be
    // mistaken for the untouched 0.3.
    LoadSky(R"([ { "time": 0, "value": 1 }, { "time": 1, "value": 0 } ])", 0.5f, 0.0f);
    world.Step(0.1);
    auto& sky = Get<SkyboxAnimator>("Sky");
    ASSERT_EQ(sky.SkyboxMaterials().size(), 2u);
    // The list follows the order of "_renderers", and each renderer gets a material of its own.
    EXPECT_EQ(sky.SkyboxMaterials()[0], Get<Engine::MeshRenderer>("Inner").SharedMaterial());
    EXPECT_NE(sky.SkyboxMaterials()[0], sky.SkyboxMaterials()[1]);
    EXPECT_NE(sky.SkyboxMaterials()[0], Get<Engine::MeshRenderer>("Bystander").SharedMaterial());
    EXPECT_EQ(ProgressOf("Inner"), 0.3f) << "a delay of 0 still waits for a later frame";
    // Another second of frames, twice the transition's length, takes the curve to its end.
    for (int i = 0; i < 10; ++i) world.Step(0.1);
    // A falling smooth curve ends at its last key: 0 -> -0.2.
    EXPECT_NEAR(ProgressOf("Inner"), -0.2f, 1e-6f);
}

// No "_camera" is given, so the effect must find the camera on its own object.
const std::string FogCamera = R"({ "name": "Camera", "components": [ { "type": "Camera" },
    { "type": "FogEffect", "fields": { "_mat": "materials/fog.json" } } ] })";

TEST_F(SkyAndLightTest, TheFogPassRunsAfterItsCameraWithDepthWhileTheEffectIsOn) {
    Load({FogCamera});
    auto& camera = Get<Engine::Camera>("Camera");
    auto& fog = Get<Game::Effects::FogEffect>("Camera");
    EXPECT_EQ(camera.PostPass(), nullptr) << "not before the first frame";
    world.Step(0.1);
    EXPECT_TRUE(camera.DepthTexture());
    ASSERT_NE(camera.PostPass(), nullptr);
    // Compares pointers: the camera holds the effect's own material, not a copy, which is how the
    // effect can later recognise its pass.
    EXPECT_EQ(camera.PostPass(), fog._mat);
    EXPECT_EQ(camera.PostPass()->ShaderName(), "Fog");
    // No frame is stepped between these switches, so the pass must come and go within SetEnabled
    // itself.
    fog.SetEnabled(false);
    EXPECT_EQ(camera.PostPass(), nullptr);
    fog.SetEnabled(true);
    EXPECT_EQ(camera.PostPass(), fog._mat);
}

TEST_F(SkyAndLightTest, TheFogWorksOnAnAuthoredCameraAndLeavesOtherPassesAlone) {
    // "Fog" sits on an object without a camera and names "Eye", while "Lonely" has neither.
    Load(
        {R"({ "name": "Eye", "components": [ { "type": "Camera" } ] })",
         R"({ "name": "Fog", "components": [ { "type": "FogEffect", "fields": { "_camera": "Eye", "_mat": "materials/fog.json" } } ] })",
         R"({ "name": "Lonely", "components": [ { "type": "FogEffect", "fields": { "_mat": "materials/fog.json" } } ] })"});
    world.Step(0.1);
    auto& camera = Get<Engine::Camera>("Eye");
    EXPECT_TRUE(camera.DepthTexture());
    EXPECT_EQ(camera.PostPass(), Get<Game::Effects::FogEffect>("Fog")._mat);
    // Stands for a pass that something else put on the camera after the fog had set its own.
    auto other = std::make_shared<Engine::Material>("Blur", "Blur");
    camera.SetPostPass(other);
    Get<Game::Effects::FogEffect>("Fog").SetEnabled(false);
    EXPECT_EQ(camera.PostPass(), other) << "only its own pass is taken away";
    // A fog with no camera of its own and none given does nothing, and says nothing.
    world.Step(0.1);
}

TEST_F(SkyAndLightTest, CopiedLightmapPlacementSamplesTheSamePlaceAsTheOther) {
    // The four numbers all differ, so a swapped or dropped component would show.
    Load({R"({ "name": "Baked", "components": [ { "type": "MeshRenderer", "fields": {
               "_lightmapIndex": 2, "_lightmapScaleOffset": [0.5, 0.25, 0.125, 0.75] } } ] })",
          R"({ "name": "Copy", "components": [ { "type": "MeshRenderer" },
               { "type": "CopyLightmapCoords", "fields": { "_other": "Baked" } } ] })"});
    auto& copy = Get<Engine::MeshRenderer>("Copy");
    // -1 is the renderer's index when none is authored; it is still there after loading because
    // the copy happens in the first frame.
    EXPECT_EQ(copy.LightmapIndex(), -1);
    world.Step(0.1);
    EXPECT_EQ(copy.LightmapIndex(), 2);
    EXPECT_EQ(copy.LightmapScaleOffset(), glm::vec4(0.5f, 0.25f, 0.125f, 0.75f));
}

}  // namespace
