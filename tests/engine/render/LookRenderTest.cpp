// The look of a lit room on the real GLES3 backend (offscreen, as OffscreenRenderTest): textures
// with normal maps, spot and point shadows, distance fog and the final pass, each compared with
// a stored image and checked for the property it is there for (a shadow darkens what it covers
// and nothing else, fog tends to its colour with distance, the final pass at zero strength
// changes nothing). DUSKROOM_UPDATE_REFERENCES=1 rewrites the references.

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
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/scene/World.h"
#include "tests/engine/render/OffscreenScene.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

const fs::path References = fs::path(DUSKROOM_FIXTURES_DIR) / "render";
const fs::path OutputRoot = fs::path(DUSKROOM_BINARY_DIR) / "look-test";

class Look : public RenderTest::OffscreenScene {
protected:
    void SetUp() override {
        // A folder per test: ctest runs the tests at once, and one test replacing the links
        // below while another loads its shaders through them fails the other.
        _shots = OutputRoot / testing::UnitTest::GetInstance()->current_test_info()->name();
        // The shaders of the game and the fixture's textures under one assets folder.
        const fs::path assets = _shots / "assets";
        fs::create_directories(assets);
        std::error_code ignored;
        fs::remove(assets / "shaders", ignored);
        fs::remove(assets / "textures", ignored);
        fs::create_directory_symlink(fs::path(DUSKROOM_SOURCE_DIR) / "assets" / "shaders",
                                     assets / "shaders");
        fs::create_directory_symlink(References / "assets" / "textures", assets / "textures");
        RenderAssets::SetRoot(assets.string());
        StartDrawing();
        if (IsSkipped() || HasFatalFailure()) return;
    }

    void AddCamera(const glm::vec3& eye, const glm::vec3& at) {
        auto& object = _world.CreateObject("Camera");
        object.SetTag("MainCamera");
        object.GetTransform().SetPosition(eye);
        object.GetTransform().SetRotation(Math::LookRotation(at - eye));
        auto& camera = object.AddComponent<Camera>();
        camera.SetFieldOfView(55.0f);
        camera.SetBackgroundColor({0.02f, 0.02f, 0.03f, 1.0f});
    }

    MeshRenderer& AddMesh(const std::string& name, MeshKind kind, const glm::vec3& position,
                          const glm::vec3& scale, std::shared_ptr<Material> material) {
        auto& object = _world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetMesh(kind);
        renderer.SetSharedMaterial(std::move(material));
        return renderer;
    }

    static std::shared_ptr<Material> Plain(const glm::vec4& colour) {
        auto material = std::make_shared<Material>("Plain");
        material->SetColor("_Color", colour);
        return material;
    }

    Light& AddLight(const std::string& name, LightType type, const glm::vec3& position,
                    const glm::vec3& at, float intensity, float range) {
        auto& object = _world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(Math::LookRotation(at - position));
        auto& light = object.AddComponent<Light>();
        light.SetType(type);
        light.SetColor({1.0f, 0.85f, 0.7f, 1.0f});
        light.SetIntensity(intensity);
        light.SetRange(range);
        light.SetSpotAngle(70.0f);
        light.SetShadows(true);
        return light;
    }

    // A brick wall facing the camera across a plaster floor, a box between the wall and a spot.
    void BuildWallScene() {
        AddCamera({0.0f, 1.3f, -3.0f}, {0.0f, 1.0f, 1.5f});
        auto bricks = std::make_shared<Material>("Bricks");
        bricks->SetTexture("_MainTex", "textures/bricks.jpg");
        bricks->SetTexture("_BumpMap", "textures/bricks_normal.png");
        bricks->SetColor("_MainTex_ST", {4.0f, 3.0f, 0.0f, 0.0f});
        bricks->SetFloat("_Specular", 0.3f);
        _wall = &AddMesh("Wall", MeshKind::Box, {0, 1.5f, 1.6f}, {5, 3, 0.2f}, bricks);
        AddMesh("Floor", MeshKind::Plane, {0, 0, 0}, {0.6f, 1, 0.6f},
                Plain({0.55f, 0.5f, 0.45f, 1}));
        _box = &AddMesh("Box", MeshKind::Box, {0.2f, 0.9f, 0.6f}, {0.5f, 0.5f, 0.5f},
                        Plain({0.7f, 0.7f, 0.7f, 1}));
        _light = &AddLight("Spot", LightType::Spot, {-1.4f, 2.4f, -1.2f}, {0.5f, 0.8f, 1.6f}, 3.0f,
                           9.0f);
    }

    // The image pixel (rows from the top) where a world point is seen.
    static glm::ivec2 PixelOf(const glm::vec3& world) {
        const glm::vec3 p = Camera::Main()->WorldToScreenPoint(world);
        return {static_cast<int>(p.x), Camera::Main()->PixelHeight() - 1 - static_cast<int>(p.y)};
    }

    static int Sum(const Image& image, glm::ivec2 at) {
        const uint8_t* p = image.At(at.x, at.y);
        return p[0] + p[1] + p[2];
    }

    // Pixels that got darker (by more than a rounding step) and brighter from `a` to `b`.
    static glm::ivec2 DarkerBrighter(const Image& a, const Image& b) {
        glm::ivec2 counts(0);
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                const int d = Sum(b, {x, y}) - Sum(a, {x, y});
                if (d < -6) ++counts.x;
                if (d > 6) ++counts.y;
            }
        return counts;
    }

    MeshRenderer* _wall = nullptr;
    MeshRenderer* _box = nullptr;
    Light* _light = nullptr;
};

}  // namespace

TEST_F(Look, ATexturedNormalMappedWallShowsTheShadowOfABoxUnderASpot) {
    BuildWallScene();
    ScopedCapture capture;
    Image shadowed = Shoot("wall.png");
    EXPECT_FALSE(capture->Contains(LogLevel::Error, "")) << "the JPEG and the PNG both load";
    RenderTest::ExpectMatchesReference(shadowed, References / "look-wall.png", _shots / "wall.png");

    // The shadow falls on the wall behind the box, away from the light, and only darkens.
    _light->SetShadows(false);
    Image open = Shoot("wall-no-shadow.png");
    const glm::ivec2 changed = DarkerBrighter(open, shadowed);
    EXPECT_GT(changed.x, 150) << "a box-sized patch is in shadow";
    EXPECT_EQ(changed.y, 0) << "a shadow never brightens";
    const glm::vec3 light = _light->GetTransform().Position();
    const glm::vec3 box = _box->GetTransform().Position();
    // Where the ray from the light through the box meets the wall's face (z = 1.5).
    const glm::vec3 behind = light + (box - light) * ((1.5f - light.z) / (box.z - light.z));
    EXPECT_LT(Sum(shadowed, PixelOf(behind)), Sum(open, PixelOf(behind)) * 0.6);
    const glm::ivec2 beside = PixelOf(glm::vec3(-1.2f, 2.2f, 1.5f));
    EXPECT_NEAR(Sum(shadowed, beside), Sum(open, beside), 6) << "no acne on the lit wall";

    // The normal map shapes the light across the bricks.
    _light->SetShadows(true);
    auto flat = std::make_shared<Material>("Flat bricks");
    flat->SetTexture("_MainTex", "textures/bricks.jpg");
    flat->SetColor("_MainTex_ST", {4.0f, 3.0f, 0.0f, 0.0f});
    flat->SetFloat("_Specular", 0.3f);
    _wall->SetSharedMaterial(flat);
    Image smooth = Shoot("wall-flat.png");
    ImageDifference bumps = Image::Compare(shadowed, smooth, 12);
    EXPECT_GT(bumps.pixelsOver, 200) << "the mortar lines catch the light differently";
}

TEST_F(Look, APointLightsShadowFallsOnTheFloorAwayFromTheLight) {
    AddCamera({0.0f, 2.6f, -3.2f}, {0.0f, 0.0f, 0.4f});
    AddMesh("Floor", MeshKind::Plane, {0, 0, 0}, {0.6f, 1, 0.6f}, Plain({0.6f, 0.6f, 0.6f, 1}));
    _box = &AddMesh("Box", MeshKind::Box, {0, 0.4f, 0}, {0.6f, 0.8f, 0.6f},
                    Plain({0.8f, 0.3f, 0.2f, 1}));
    _light = &AddLight("Bulb", LightType::Point, {-1.2f, 1.6f, -0.4f}, {0, 0, 0}, 2.5f, 7.0f);
    Image shadowed = Shoot("point.png");
    RenderTest::ExpectMatchesReference(shadowed, References / "look-point-shadow.png",
                                       _shots / "point.png");

    _light->SetShadows(false);
    Image open = Shoot("point-no-shadow.png");
    const glm::ivec2 changed = DarkerBrighter(open, shadowed);
    EXPECT_GT(changed.x, 100);
    EXPECT_EQ(changed.y, 0);
    // On the floor beyond the box, seen from the light: dark; on the light's side: as lit.
    const glm::ivec2 far = PixelOf({0.75f, 0.0f, 0.25f});
    const glm::ivec2 near = PixelOf({-0.8f, 0.0f, -0.6f});
    EXPECT_LT(Sum(shadowed, far), Sum(open, far) * 0.6);
    EXPECT_NEAR(Sum(shadowed, near), Sum(open, near), 6);
    // The box stands on the floor: its shadow touches its foot (no gap from the bias).
    const glm::ivec2 foot = PixelOf({0.33f, 0.0f, 0.1f});
    EXPECT_LT(Sum(shadowed, foot), Sum(open, foot) * 0.7);
}

TEST_F(Look, AShadowMapIsRedrawnOnlyWhenACasterInReachOrTheLightMoves) {
    BuildWallScene();
    auto& faraway = AddMesh("Far", MeshKind::Box, {40, 0, 40}, {1, 1, 1}, Plain(glm::vec4(1)));
    Image before = Shoot("cache-1.png");
    const int drawn = _backend->ShadowMapsDrawn();
    EXPECT_EQ(drawn, 1);
    Shoot("cache-2.png");
    faraway.GetTransform().SetPosition({41, 0, 40});
    Shoot("cache-3.png");
    EXPECT_EQ(_backend->ShadowMapsDrawn(), drawn) << "nothing in reach changed";

    _box->GetTransform().SetPosition({-0.4f, 0.9f, 0.6f});
    Image moved = Shoot("cache-4.png");
    EXPECT_EQ(_backend->ShadowMapsDrawn(), drawn + 1);
    EXPECT_GT(Image::Compare(before, moved, 24).pixelsOver, 150) << "the shadow moved with the box";
    _light->GetTransform().SetPosition({-1.3f, 2.4f, -1.2f});
    Shoot("cache-5.png");
    EXPECT_EQ(_backend->ShadowMapsDrawn(), drawn + 2);
}

TEST_F(Look, DistanceFogTendsToItsColourWithDistance) {
    BuildWallScene();
    _light->SetShadows(false);
    Image clear = Shoot("fog-none.png");
    auto& settingsObject = _world.CreateObject("Settings");
    auto& settings = settingsObject.AddComponent<RenderSettings>();
    settings.SetAntiAliasing(false);
    settings.SetFogColor({0.3f, 0.35f, 0.45f, 1.0f});
    settings.SetFogStart(3.0f);
    settings.SetFogDensity(0.8f);
    Image fogged = Shoot("fog.png");
    RenderTest::ExpectMatchesReference(fogged, References / "look-fog.png", _shots / "fog.png");

    const glm::ivec2 wall = PixelOf({-1.5f, 2.0f, 1.5f});   // about 5 m away
    const glm::ivec2 floor = PixelOf({0.0f, 0.0f, -0.5f});  // inside the fog's start
    const uint8_t* w = fogged.At(wall.x, wall.y);
    const int fog[3] = {77, 89, 115};  // the fog colour in 0..255
    for (int c = 0; c < 3; ++c) {
        const int before = clear.At(wall.x, wall.y)[c];
        EXPECT_LT(std::abs(w[c] - fog[c]), std::abs(before - fog[c]) * 0.5 + 2)
            << "the far wall is mostly fog, channel " << c;
    }
    EXPECT_NEAR(Sum(fogged, floor), Sum(clear, floor), 3) << "no fog before its start";

    settings.SetFogDensity(0.0f);
    const Image off = Shoot("fog-off.png");
    EXPECT_LT(Image::Compare(off, clear, 24).meanChannelDelta, 0.5) << "density 0 is no fog";
}

TEST_F(Look, TheFinalPassAtZeroStrengthLeavesThePlainImage) {
    BuildWallScene();
    const Image plain = Shoot("final-none.png");
    auto& settingsObject = _world.CreateObject("Settings");
    auto& settings = settingsObject.AddComponent<RenderSettings>();
    settings.SetAntiAliasing(false);
    const Image copied = Shoot("final-zero.png");
    // The driver rasterises its window and an image of ours a hair apart (texture lookups that
    // fall exactly on a texel's edge may round the other way), so "equal" allows for that.
    const ImageDifference same = Image::Compare(plain, copied, 24);
    EXPECT_LT(same.meanChannelDelta, 0.5);
    EXPECT_LT(same.pixelsOver, plain.Width() * plain.Height() / 200);

    settings.SetVignette(0.8f);
    const Image vignetted = Shoot("final-vignette.png");
    EXPECT_LT(Sum(vignetted, {8, 60}), Sum(plain, {8, 60}) * 0.8) << "darker towards the edges";
    EXPECT_NEAR(Sum(vignetted, {80, 60}), Sum(plain, {80, 60}), 3) << "the middle is untouched";

    settings.SetVignette(0.0f);
    settings.SetGrain(0.5f);
    const Image grain1 = Shoot("final-grain-1.png");
    const Image grain2 = Shoot("final-grain-2.png");
    EXPECT_GT(Image::Compare(grain1, grain2, 2).pixelsOver, 1000) << "the grain moves";
    EXPECT_LT(Image::Compare(plain, grain1, 0).meanChannelDelta, 6.0) << "and stays faint";

    settings.SetGrain(0.0f);
    settings.SetAntiAliasing(true);
    const Image smoothed = Shoot("final-fxaa.png");
    const ImageDifference edges = Image::Compare(plain, smoothed, 2);
    EXPECT_GT(edges.pixelsOver, 20) << "edges are smoothed";
    EXPECT_LT(edges.meanChannelDelta, 3.0) << "and nothing else changes much";

    settingsObject.SetActive(false);
    const Image back = Shoot("final-off.png");
    EXPECT_EQ(Image::Compare(plain, back, 0).pixelsOver, 0) << "drawn straight to the window again";
}

TEST_F(Look, BelowRenderScaleOneTheImageIsDrawnSmallerAndScaledUpToTheWindow) {
    BuildWallScene();
    const Image plain = Shoot("scale-1.png");
    _backend->SetRenderScale(0.5f);
    const Image half = Shoot("scale-0.5.png");
    ASSERT_EQ(half.Width(), plain.Width());
    ASSERT_EQ(half.Height(), plain.Height());
    // The same picture, only softer: a viewport left at the window's size would show a quarter
    // of it, one left at the image's size a quarter of the window.
    const ImageDifference softer = Image::Compare(plain, half, 2);
    const ImageDifference same = Image::Compare(plain, half, 96);
    EXPECT_LT(same.meanChannelDelta, 8.0);
    EXPECT_LT(same.pixelsOver, plain.Width() * plain.Height() / 50);
    EXPECT_GT(softer.pixelsOver, 100) << "drawn at half the size, so not the same pixels";

    // A level's effects go with its RenderSettings even though the scaling pass still runs.
    auto& settingsObject = _world.CreateObject("Settings");
    settingsObject.AddComponent<RenderSettings>().SetVignette(0.8f);
    EXPECT_LT(Sum(Shoot("scale-vignette.png"), {8, 60}), Sum(half, {8, 60}) * 0.8);
    settingsObject.SetActive(false);
    EXPECT_EQ(Image::Compare(half, Shoot("scale-after.png"), 0).pixelsOver, 0);

    const std::pair<float, float> clamped[] = {{0.1f, 0.25f}, {2.0f, 1.0f}, {NAN, 1.0f}};
    for (auto [asked, kept] : clamped) {
        _backend->SetRenderScale(asked);
        EXPECT_EQ(_backend->RenderScale(), kept) << asked;
    }
    EXPECT_EQ(Image::Compare(plain, Shoot("scale-back.png"), 0).pixelsOver, 0) << "at 1 again";
}
