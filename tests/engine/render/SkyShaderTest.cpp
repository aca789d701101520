// The dawn sky (assets/shaders/Sky.*, material materials/Sky.json) drawn offscreen around a
// camera that looks up from the horizon: "_Progress" as the skybox animator writes it turns the
// night into dawn, and under a thick distance fog the sky still shows above the horizon.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/scene/World.h"
#include "tests/engine/render/OffscreenScene.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class SkyShader : public RenderTest::OffscreenScene {
protected:
    void SetUp() override {
        RenderAssets::SetRoot(DUSKROOM_SOURCE_DIR "/assets");
        Shader::ClearGlobals();
        StartDrawing();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        auto material = MaterialLibrary::Global().Load("materials/Sky.json", error);
        ASSERT_NE(material, nullptr) << error;
        ASSERT_EQ(material->ShaderName(), "Sky");

        // The horizon along the image's bottom edge, 60 degrees of sky above it.
        auto& eye = _world.CreateObject("Eye");
        eye.GetTransform().SetEulerAngles({-30, 0, 0});
        _camera = &eye.AddComponent<Camera>();
        _camera->SetFieldOfView(60.0f);
        _camera->SetNearClipPlane(0.1f);
        _camera->SetFarClipPlane(100.0f);

        // As the epilogue has it: a sphere mirrored so that its faces turn inwards.
        auto& sky = _world.CreateObject("Sky");
        sky.GetTransform().SetLocalScale({-80, 80, 80});
        _sky = &sky.AddComponent<MeshRenderer>();
        _sky->SetMesh(MeshKind::Sphere);
        _sky->SetSharedMaterial(material);
    }

    void TearDown() override {
        OffscreenScene::TearDown();
        Shader::ClearGlobals();
    }

    Image Shoot(float progress, const std::string& name) {
        PropertyBlock block;
        block.SetFloat("_Progress", progress);
        _sky->SetPropertyBlock(block);
        return OffscreenScene::Shoot(name);
    }

    // Mean of one channel (0 red .. 2 blue, 3 all) over the rows [from, to) of the image.
    static double Mean(const Image& image, int from, int to, int channel = 3) {
        double sum = 0.0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const uint8_t* p = image.At(x, y);
                sum += channel == 3 ? (p[0] + p[1] + p[2]) / 3.0 : p[channel];
            }
        return sum / (double(to - from) * image.Width());
    }

    Camera* _camera = nullptr;
    MeshRenderer* _sky = nullptr;
};

}  // namespace

TEST_F(SkyShader, TheSkyBrightensFromNightToDawnAsTheProgressRises) {
    ScopedCapture capture;
    // The animator's range: -0.2 at the start, 0.751 at its end.
    Image night = Shoot(-0.2f, "sky-night.png");
    Image dawn = Shoot(0.751f, "sky-dawn.png");
    EXPECT_FALSE(capture->Contains(LogLevel::Error, "")) << "the sky shader builds and draws";
    const int h = night.Height();
    EXPECT_GT(Mean(night, 0, h), 3.0) << "the night sky is drawn, not left black";
    EXPECT_GT(Mean(dawn, 0, h), 2.0 * Mean(night, 0, h)) << "dawn is far brighter";
    // The dawn glows warm near the horizon, more red than blue.
    EXPECT_GT(Mean(dawn, h * 3 / 4, h, 0), Mean(dawn, h * 3 / 4, h, 2));
}

TEST_F(SkyShader, ThickFogHidesTheHorizonButNotTheSkyAboveIt) {
    auto fog = std::make_shared<Material>("Fog", "Fog");
    fog->SetColor("_FogColor", {1.0f, 0.0f, 0.0f, 1.0f});
    fog->SetFloat("_FogDensity", 5.0f);
    _camera->SetPostPass(fog);
    _camera->SetDepthTexture(true);
    Image image = Shoot(0.751f, "sky-fog.png");
    const int h = image.Height();
    // Pure fog is (255, 0, 0): at the horizon nearly all of it, high up the sky's own blue.
    EXPECT_LT(Mean(image, h - 4, h, 2), 25.0) << "the horizon is fogged";
    EXPECT_GT(Mean(image, 0, h / 4, 2), 60.0) << "the sky shows above the fog";
}
