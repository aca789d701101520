// The hexagon hall's column shader (assets/shaders/Column.*, material materials/HexColumn.json)
// drawn offscreen: a tiny field of two columns side by side whose property blocks carry "_Scale"
// and "_Offset" as the impact wave and the field write them. Under the wave (_Scale 0) a column
// sinks and glows; away from it (_Scale 1) it stands at its phase's height, unlit by any glow.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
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

class ColumnShader : public RenderTest::OffscreenScene {
protected:
    void SetUp() override {
        RenderAssets::SetRoot(DUSKROOM_SOURCE_DIR "/assets");
        StartDrawing();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        _material = MaterialLibrary::Global().Load("materials/HexColumn.json", error);
        ASSERT_NE(_material, nullptr) << error;
        ASSERT_EQ(_material->ShaderName(), "Column");

        auto& cameraObject = _world.CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        glm::vec3 eye(0.0f, 2.4f, -5.5f);
        cameraObject.GetTransform().SetPosition(eye);
        cameraObject.GetTransform().SetRotation(Math::LookRotation(glm::vec3(0, 1.0f, 0) - eye));
        auto& camera = cameraObject.AddComponent<Camera>();
        camera.SetFieldOfView(50.0f);
        camera.SetBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});

        auto& lamp = _world.CreateObject("Lamp");
        lamp.GetTransform().SetPosition({0.0f, 4.0f, -3.0f});
        auto& light = lamp.AddComponent<Light>();
        light.SetIntensity(1.5f);
        light.SetRange(12.0f);
        _lamp = &light;

        // Columns as the demo hall has them, smaller: a six-sided cylinder standing on y = 0.
        for (int i = 0; i < 2; ++i) {
            auto& object = _world.CreateObject(i == 0 ? "Left" : "Right");
            object.GetTransform().SetPosition({i == 0 ? -1.0f : 1.0f, 1.0f, 0.0f});
            object.GetTransform().SetEulerAngles({0, 30, 0});
            object.GetTransform().SetLocalScale({1.2f, 1.0f, 1.2f});
            auto& renderer = object.AddComponent<MeshRenderer>();
            renderer.SetMesh(MeshKind::Cylinder, 6);
            renderer.SetSharedMaterial(_material);
            _columns[i] = &renderer;
        }
    }

    // As the field and the wave write them: one block per column, phase and scale together.
    void SetColumn(int i, float offset, float scale) {
        PropertyBlock block;
        block.SetFloat("_Offset", offset);
        block.SetFloat("_Scale", scale);
        _columns[i]->SetPropertyBlock(block);
    }

    // The first image row from the top, down the column x, that is not background.
    static int TopRow(const Image& image, int x) {
        for (int y = 0; y < image.Height(); ++y) {
            const uint8_t* p = image.At(x, y);
            if (p[0] + p[1] + p[2] > 15) return y;
        }
        return image.Height();
    }

    // Image columns through the middle of the left and the right column (the camera looks along
    // +z, so the world's +x is on the image's right).
    static constexpr int LeftX = 52, RightX = 108;

    std::shared_ptr<Material> _material;
    MeshRenderer* _columns[2] = {};
    Light* _lamp = nullptr;
};

}  // namespace

TEST_F(ColumnShader, AColumnUnderTheWaveSinksAndGlowsWhileOneAwayFromItStands) {
    ScopedCapture capture;
    // The same phase (0: no rise, the full pulse) so that only the scale differs.
    SetColumn(0, 0.0f, 1.0f);  // away from the wave
    SetColumn(1, 0.0f, 0.0f);  // under it
    Image image = Shoot("columns.png");
    EXPECT_FALSE(capture->Contains(LogLevel::Error, "")) << "the column shader builds and draws";

    const int standing = TopRow(image, LeftX), sunk = TopRow(image, RightX);
    ASSERT_LT(standing, image.Height() / 2) << "the standing column is drawn";
    EXPECT_GT(sunk, standing + 8) << "the column under the wave is lower";
    ASSERT_LT(sunk, image.Height()) << "but still drawn";
    // Their sides a little below the sunk one's top: the sunk one glows blue, the other is the
    // plain lit grey-blue of the material.
    const int y = sunk + 12;
    const uint8_t* away = image.At(LeftX, y);
    const uint8_t* under = image.At(RightX, y);
    EXPECT_GT(under[2], away[2] + 60) << "blue glow under the wave";
    EXPECT_GT(under[1], away[1] + 30);
    EXPECT_LT(std::abs(int(away[2]) - int(away[0])), 40) << "no glow away from it";

    RenderTest::ExpectMatchesReference(
        image, fs::path(DUSKROOM_FIXTURES_DIR) / "render" / "hex-columns.png",
        _shots / "columns.png");
}

TEST_F(ColumnShader, AwayFromTheWaveTheColumnsPhaseRaisesOrLowersItsTop) {
    // Phases a half turn apart (sine +1 and -1), both away from the wave; a phase past 2 pi
    // wraps like the field's values up to 10000 do.
    const float twoPi = 6.2831853f;
    SetColumn(0, 1000.0f * twoPi + 0.5f * 3.1415927f, 1.0f);
    SetColumn(1, 1.5f * 3.1415927f, 1.0f);
    Image image = Shoot("columns-phase.png");
    const int raised = TopRow(image, LeftX), lowered = TopRow(image, RightX);
    EXPECT_GT(lowered, raised + 2) << "phase +1 stands above phase -1";
    EXPECT_LT(lowered - raised, 20) << "by the small rise, not by sinking";

    // Without the wave's value the column keeps the material's, 0: under the wave.
    _columns[0]->SetPropertyBlock(PropertyBlock{});
    SetColumn(1, 0.0f, 0.0f);
    Image unset = Shoot("columns-unset.png");
    EXPECT_NEAR(TopRow(unset, LeftX), TopRow(unset, RightX), 2);
}

TEST_F(ColumnShader, ColumnsOfOneMaterialGoOutInOneInstancedDrawThatLooksLikeTheirOwnDraws) {
    ScopedCapture capture;
    SetColumn(0, 1.3f, 1.0f);
    SetColumn(1, 0.0f, 0.0f);
    Image instanced = Shoot("columns_instanced.png");
    EXPECT_EQ(_backend->LastFrameDraws(), 1u) << "one draw for both columns";
    // Its own material instance takes the right column out of the batch: two plain draws.
    _columns[1]->GetMaterial();
    Image single = Shoot("columns_single.png");
    EXPECT_EQ(_backend->LastFrameDraws(), 2u);
    ASSERT_EQ(instanced.Width(), single.Width());
    int differing = 0;
    for (int y = 0; y < single.Height(); ++y)
        for (int x = 0; x < single.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(instanced.At(x, y)[c]) - int(single.At(x, y)[c])) > 3) ++differing;
    EXPECT_LT(differing, single.Width() * single.Height() / 200)
        << "each instance has its own pose, phase and scale";
    EXPECT_GT(TopRow(instanced, RightX), TopRow(instanced, LeftX) + 8)
        << "the instance under the wave sinks";
    EXPECT_FALSE(capture->Contains(LogLevel::Error, ""));
}

TEST_F(ColumnShader, AwayFromTheWaveTheColumnsBreatheWithTime) {
    // A quarter turn a second from phase 0: level at the start, _Rise higher a second later.
    // Under the wave a column stands still.
    for (int i = 0; i < 2; ++i) {
        PropertyBlock block;
        block.SetFloat("_Offset", 0.0f);
        block.SetFloat("_Scale", i == 0 ? 1.0f : 0.0f);
        block.SetFloat("_Breath", 0.5f * 3.1415927f);
        _columns[i]->SetPropertyBlock(block);
    }
    Image before = Shoot("columns-breath-0.png");
    _world.Step(1.0);
    Image after = Shoot("columns-breath-1.png");
    EXPECT_LT(TopRow(after, LeftX), TopRow(before, LeftX) - 2) << "risen by its breath";
    EXPECT_EQ(TopRow(after, RightX), TopRow(before, RightX)) << "still under the wave";
}

TEST_F(ColumnShader, ColumnsFadeIntoTheDistanceFog) {
    SetColumn(0, 0.0f, 1.0f);
    SetColumn(1, 0.0f, 1.0f);
    const Image clear = Shoot("columns-clear.png");
    const glm::vec4 fog(0.2f, 0.5f, 0.3f, 1.0f);
    Shader::SetGlobalColor("_DistanceFogColor", fog);
    Shader::SetGlobalFloat("_DistanceFogStart", 0.0f);
    Shader::SetGlobalFloat("_DistanceFogDensity", 3.0f);
    const Image fogged = Shoot("columns-fog.png");
    Shader::SetGlobalFloat("_DistanceFogDensity", 0.0f);
    const int y = TopRow(clear, LeftX) + 20;
    const uint8_t* p = fogged.At(LeftX, y);
    EXPECT_NEAR(p[0], 51, 4) << "a column 6 m away at density 3 is all fog";
    EXPECT_NEAR(p[1], 128, 4);
    EXPECT_NEAR(p[2], 77, 4);
    EXPECT_NE(clear.At(LeftX, y)[1], p[1]);
}

TEST_F(ColumnShader, EachBlockOfAFieldTakesTheLightsNearItPastTheFirstEightOfTheField) {
    ScopedCapture capture;
    SetColumn(0, 0.0f, 1.0f);
    SetColumn(1, 0.0f, 1.0f);
    // The right column stands 14 m away, in another block of the field; the camera takes in
    // both. The lamp is put out, so only the lights below reach the columns.
    _columns[1]->GetTransform().SetPosition({13.0f, 1.0f, 0.0f});
    auto& eye = _world.Find("Camera")->GetTransform();
    eye.SetPosition({6.0f, 4.0f, -16.0f});
    eye.SetRotation(Math::LookRotation(glm::vec3(6.0f, 1.0f, 0.0f) - eye.Position()));
    _lamp->SetIntensity(0.0f);
    _lamp->SetRange(0.01f);
    // Eight faint lights on the left column, made first, and one bright one on the right.
    for (int i = 0; i < 8; ++i) {
        auto& object = _world.CreateObject("Filler" + std::to_string(i));
        object.GetTransform().SetPosition({-2.5f, 0.5f + 0.3f * float(i), -1.5f});
        auto& light = object.AddComponent<Light>();
        light.SetIntensity(0.05f);
        light.SetRange(3.0f);
    }
    auto& spotObject = _world.CreateObject("Near");
    spotObject.GetTransform().SetPosition({13.0f, 2.0f, -2.0f});
    auto& near = spotObject.AddComponent<Light>();
    near.SetIntensity(2.0f);
    near.SetRange(5.0f);
    auto rightHalf = [](const Image& image) {
        long sum = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = image.Width() / 2; x < image.Width(); ++x)
                for (int c = 0; c < 3; ++c) sum += image.At(x, y)[c];
        return sum;
    };
    const Image lit = Shoot("columns-blocks-lit.png");
    EXPECT_EQ(_backend->LastFrameDraws(), 2u) << "one draw per block";
    spotObject.SetActive(false);
    const Image dark = Shoot("columns-blocks-dark.png");
    EXPECT_GT(rightHalf(lit), 2 * rightHalf(dark))
        << "the ninth light of the field reaches the column beside it";
    EXPECT_FALSE(capture->Contains(LogLevel::Error, ""));
}
