// Draws with the real GLES3 backend through the platform's offscreen video driver (EGL on Mesa)
// and compares the image with a stored reference. Machines without the offscreen driver skip
// these tests; DUSKROOM_REQUIRE_OFFSCREEN=1 turns the skip into a failure (CI with Mesa).
// DUSKROOM_UPDATE_REFERENCES=1 rewrites the reference after a deliberate change to the look.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/scene/World.h"
#include "tests/engine/render/OffscreenScene.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

const fs::path Reference = fs::path(DUSKROOM_FIXTURES_DIR) / "render" / "lit-box.png";
class Offscreen : public RenderTest::OffscreenScene {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RenderAssets::SetRoot(DUSKROOM_SOURCE_DIR "/assets");
        StartDrawing();
        if (IsSkipped() || HasFatalFailure()) return;
        BuildScene();
    }

    // A red box turned to show three faces on a grey floor, a warm point light in front and
    // to the left, a blue spot light from the right.
    void BuildScene() {
        auto& cameraObject = _world.CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        glm::vec3 eye(0.0f, 1.6f, -3.2f);
        cameraObject.GetTransform().SetPosition(eye);
        cameraObject.GetTransform().SetRotation(Math::LookRotation(glm::vec3(0, 0.1f, 0) - eye));
        auto& camera = cameraObject.AddComponent<Camera>();
        camera.SetFieldOfView(50.0f);
        camera.SetBackgroundColor({0.05f, 0.05f, 0.08f, 1.0f});

        auto& box = _world.CreateObject("Box");
        box.GetTransform().SetPosition({0, 0.5f, 0});
        box.GetTransform().SetEulerAngles({0, 35, 0});
        _box = &box.AddComponent<MeshRenderer>();
        auto red = std::make_shared<Material>("Red");
        red->SetColor("_Color", {0.9f, 0.15f, 0.1f, 1.0f});
        _box->SetSharedMaterial(red);

        auto& floor = _world.CreateObject("Floor");
        floor.GetTransform().SetLocalScale({0.5f, 1, 0.5f});
        auto& floorRenderer = floor.AddComponent<MeshRenderer>();
        floorRenderer.SetMesh(MeshKind::Plane);
        auto grey = std::make_shared<Material>("Grey");
        grey->SetColor("_Color", {0.6f, 0.6f, 0.6f, 1.0f});
        floorRenderer.SetSharedMaterial(grey);

        auto& lamp = _world.CreateObject("Lamp");
        lamp.GetTransform().SetPosition({-1.2f, 1.8f, -1.5f});
        auto& point = lamp.AddComponent<Light>();
        point.SetColor({1.0f, 0.9f, 0.75f, 1.0f});
        point.SetIntensity(1.6f);
        point.SetRange(6.0f);

        auto& spotObject = _world.CreateObject("Spot");
        glm::vec3 spotAt(2.5f, 2.0f, 0.0f);
        spotObject.GetTransform().SetPosition(spotAt);
        spotObject.GetTransform().SetRotation(Math::LookRotation(glm::vec3(0, 0, 0) - spotAt));
        auto& spot = spotObject.AddComponent<Light>();
        spot.SetType(LightType::Spot);
        spot.SetColor({0.3f, 0.5f, 1.0f, 1.0f});
        spot.SetIntensity(1.5f);
        spot.SetRange(6.0f);
        spot.SetSpotAngle(45.0f);
    }

    // The box's middle in the 160 x 120 image.
    static const uint8_t* BoxPixel(const Image& image) { return image.At(80, 60); }

    MeshRenderer* _box = nullptr;
};

}  // namespace

TEST_F(Offscreen, ALitBoxMatchesTheStoredImage) {
    ScopedCapture capture;
    Image actual = Shoot("lit-box.png");
    ASSERT_EQ(actual.Width(), 160);
    ASSERT_EQ(actual.Height(), 120);
    EXPECT_FALSE(capture->Contains(LogLevel::Error, "")) << "the frame drew without errors";

    if (std::getenv("DUSKROOM_UPDATE_REFERENCES")) {
        ASSERT_EQ(actual.WritePng(Reference.string()), "");
    }
    std::string error;
    Image expected = Image::ReadPng(Reference.string(), error);
    ASSERT_EQ(error, "") << "no reference image; look at " << (_shots / "lit-box.png")
                         << " and rerun with DUSKROOM_UPDATE_REFERENCES=1 to store it";

    // Small differences in rasterisation between drivers are allowed; a wrong colour, a missing
    // light or a shifted camera is not.
    ImageDifference d = Image::Compare(actual, expected, 24);
    bool same = d.sizeMatches && d.pixelsOver <= actual.Width() * actual.Height() / 100 &&
                d.meanChannelDelta < 2.0;
    if (!same) {
        fs::path diff = _shots / "lit-box.diff.png";
        Image::Difference(actual, expected).WritePng(diff.string());
        ADD_FAILURE() << "the image differs from " << Reference << ": " << d.pixelsOver
                      << " pixels off, mean " << d.meanChannelDelta << ", worst "
                      << d.maxChannelDelta << "; see " << diff;
    }
}

TEST_F(Offscreen, GlobalBrightnessScalesTheWholeImage) {
    Image normal = Shoot("brightness-1.png");
    Shader::SetGlobalFloat("_brightness", 0.5f);
    Image dim = Shoot("brightness-0.5.png");
    const uint8_t* a = BoxPixel(normal);
    const uint8_t* b = BoxPixel(dim);
    ASSERT_GT(a[0], 100) << "the box's middle is lit red";
    EXPECT_NEAR(b[0], a[0] / 2, 2);
    EXPECT_NEAR(b[1], a[1] / 2, 2);
}

TEST_F(Offscreen, APropertyBlockRecoloursOneRendererWithoutTouchingItsMaterial) {
    Image before = Shoot("block-before.png");
    PropertyBlock block;
    block.SetColor("_Color", {0.1f, 0.9f, 0.1f, 1.0f});
    _box->SetPropertyBlock(block);
    Image after = Shoot("block-after.png");
    EXPECT_GT(BoxPixel(before)[0], BoxPixel(before)[1]);
    EXPECT_GT(BoxPixel(after)[1], BoxPixel(after)[0]) << "green now wins at the box's middle";
    EXPECT_FLOAT_EQ(_box->SharedMaterial()->GetColor(ShaderProperty::Id("_Color")).g, 0.15f);
    // The floor is unchanged.
    ImageDifference floor = Image::Compare(before, after, 2);
    EXPECT_LT(floor.pixelsOver, before.Width() * before.Height() / 2);
}

TEST_F(Offscreen, ASpriteShowsItsTextureUprightAndFlipsOnRequest) {
    // An 8 x 8 texture in four quadrants: green and blue on top, white and black below.
    fs::path assets = _shots / "assets";
    fs::create_directories(assets / "textures");
    Image texture(8, 8);
    const uint8_t colours[4][4] = {
        {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            std::copy_n(colours[(y / 4) * 2 + x / 4], 4,
                        texture.Pixels().begin() + (y * 8 + x) * 4);
    ASSERT_EQ(texture.WritePng((assets / "textures" / "quadrants.png").string()), "");
    RenderAssets::SetRoot(assets.string());  // shaders are already built

    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto& object = _world.CreateObject("Picture");
    const Transform& eye = camera->GetTransform();
    object.GetTransform().SetPosition(eye.Position() + eye.Forward() * 1.5f);
    object.GetTransform().SetRotation(eye.Rotation());
    auto& sprite = object.AddComponent<SpriteRenderer>();
    sprite.SetSprite("textures/quadrants.png");
    sprite.SetSize({0.8f, 0.8f});

    auto expectQuadrants = [](const Image& image, bool flipped) {
        // The sprite spans about 68 pixels around (80, 60); image rows count from the top.
        auto channel = [&](int x, int y) {
            return glm::ivec3(image.At(x, y)[0], image.At(x, y)[1], image.At(x, y)[2]);
        };
        glm::ivec3 upperLeft = channel(66, 46), upperRight = channel(94, 46);
        glm::ivec3 lowerLeft = channel(66, 74), lowerRight = channel(94, 74);
        if (flipped) {
            std::swap(upperLeft, upperRight);
            std::swap(lowerLeft, lowerRight);
        }
        EXPECT_GT(upperLeft.g, 200);
        EXPECT_LT(upperLeft.b, 60);
        EXPECT_GT(upperRight.b, 200);
        EXPECT_LT(upperRight.g, 60);
        EXPECT_GT(lowerLeft.r + lowerLeft.g + lowerLeft.b, 600);
        EXPECT_LT(lowerRight.r + lowerRight.g + lowerRight.b, 60);
    };
    ScopedCapture capture;
    {
        SCOPED_TRACE("upright");
        expectQuadrants(Shoot("sprite.png"), false);
    }
    sprite.SetFlipX(true);
    {
        SCOPED_TRACE("flipped");
        expectQuadrants(Shoot("sprite-flipped.png"), true);
    }
    EXPECT_FALSE(capture->Contains(LogLevel::Error, "texture"));
}

// The lit shader works in linear light: authored (sRGB) colours are decoded, multiplied and
// added, and the result encoded again.
double Decode(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Encode(double c) {
    return 255.0 * (c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055);
}

TEST_F(Offscreen, UnlitByOutOfRangeLightsTheBoxShowsAmbientTimesColourPlusEmission) {
    for (Light* light : _world.FindComponents<Light>()) {
        light->SetRange(0.5f);  // both lights sit more than 0.5 away from every face
    }
    Image ambient = Shoot("ambient.png");
    // Default ambient 0.15 times the red 0.9, 0.15, 0.1.
    EXPECT_NEAR(BoxPixel(ambient)[0], Encode(Decode(0.15) * Decode(0.9)), 2);
    EXPECT_NEAR(BoxPixel(ambient)[1], Encode(Decode(0.15) * Decode(0.15)), 2);

    _box->GetMaterial()->SetColor("_EmissionColor", {0.2f, 0.4f, 0.0f, 1.0f});
    Image glowing = Shoot("emission.png");
    EXPECT_NEAR(BoxPixel(glowing)[0], Encode(Decode(0.15) * Decode(0.9) + Decode(0.2)), 2);
    EXPECT_NEAR(BoxPixel(glowing)[1], Encode(Decode(0.15) * Decode(0.15) + Decode(0.4)), 2);

    Shader::SetGlobalColor("_AmbientColor", {0.5f, 0.5f, 0.5f, 1.0f});
    _box->GetMaterial()->SetColor("_EmissionColor", {0, 0, 0, 1});
    Image brighter = Shoot("ambient-global.png");
    EXPECT_NEAR(BoxPixel(brighter)[0], Encode(Decode(0.5) * Decode(0.9)), 2);
}

TEST_F(Offscreen, AFullScreenPassAfterTheCameraFogsByDepth) {
    Image clear = Shoot("fog-none.png");
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto fog = std::make_shared<Material>("Fog", "Fog");
    fog->SetColor("_FogColor", {0.5f, 0.5f, 0.5f, 1.0f});
    const float density = 0.3f;
    fog->SetFloat("_FogDensity", density);
    camera->SetPostPass(fog);

    // Without a depth texture everything reads as far away: all fog.
    Image flat = Shoot("fog-no-depth.png");
    EXPECT_NEAR(BoxPixel(flat)[0], 128, 2);
    EXPECT_NEAR(flat.At(80, 110)[0], 128, 2);

    camera->SetDepthTexture(true);
    ScopedCapture capture;
    Image fogged = Shoot("fog.png");
    EXPECT_FALSE(capture->Contains(LogLevel::Error, ""));
    EXPECT_NEAR(fogged.At(2, 2)[1], 128, 2) << "the empty background is fully fogged";
    // At the box's middle the image keeps exp(-density * distance) of itself; the distance read
    // back from the pixel must be the box's, about three units in front of the camera.
    float scene = BoxPixel(clear)[0], seen = BoxPixel(fogged)[0];
    ASSERT_GT(scene, 140.0f);
    float kept = (seen - 127.5f) / (scene - 127.5f);
    ASSERT_GT(kept, 0.0f);
    ASSERT_LT(kept, 1.0f);
    float distance = -std::log(kept) / density;
    EXPECT_GT(distance, 2.3f);
    EXPECT_LT(distance, 3.6f);
    // The floor's near edge keeps more of itself than the box.
    float floorKept =
        (float(fogged.At(80, 115)[2]) - 127.5f) / (float(clear.At(80, 115)[2]) - 127.5f);
    EXPECT_GT(floorKept, kept);
}

TEST_F(Offscreen, TheSpotListedBeforeThePointLightLightsTheBoxTheSame) {
    // Shaders are built per number of lights and spots, the point lights read first: the order
    // the lights are collected in must not change the picture.
    auto* original = _world.Find("Lamp");
    ASSERT_NE(original, nullptr);
    original->SetActive(false);
    auto& lamp = _world.CreateObject("Lamp after the spot");
    lamp.GetTransform().SetPosition({-1.2f, 1.8f, -1.5f});
    auto& point = lamp.AddComponent<Light>();
    point.SetColor({1.0f, 0.9f, 0.75f, 1.0f});
    point.SetIntensity(1.6f);
    point.SetRange(6.0f);
    ScopedCapture capture;
    RenderTest::ExpectMatchesReference(Shoot("lit-box-spot-first.png"), Reference,
                                       _shots / "lit-box-spot-first.png");
    EXPECT_FALSE(capture->Contains(LogLevel::Error, ""));
}
