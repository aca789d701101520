// Draws the screen overlay with the real GLES3 backend through the offscreen video driver and
// compares small fixed scenes with stored images: labels in English and Russian (wrapping and
// alignment), and a faded group over a lit box. Machines without the offscreen driver skip;
// DUSKROOM_REQUIRE_OFFSCREEN=1 turns the skip into a failure.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/input/Cursor.h"
#include "engine/input/TouchPad.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/gles/GlesRenderBackend.h"
#include "engine/render/gles/GlesUiRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Crosshair.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/render/OffscreenScene.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// The stored images are read from the fixtures folder and the test's own shots go under _shots, so
// a run doesn't overwrite what it is compared with.
const fs::path References = fs::path(DUSKROOM_FIXTURES_DIR) / "render";
// Adds the overlay to the world that OffscreenScene sets up, as a second drawing system, with a
// camera so that there is a scene behind it. SetUp makes one canvas unit equal one pixel, which
// lets the tests use the same numbers for placing elements and for reading pixels back from Shoot.
class Overlay : public RenderTest::OffscreenScene {
protected:
    void SetUp() override {
        // Must come before the overlay is created: its shader is built during SetUp, and one test
        // later moves the root elsewhere and relies on that.
        RenderAssets::SetRoot(DUSKROOM_SOURCE_DIR "/assets");
        // One canvas unit per pixel of the 160 x 120 window.
        UiCanvas::SetReferenceSize({160.0f, 120.0f});
        StartDrawing();
        // A skip or fatal failure inside StartDrawing leaves only that function, so SetUp has to
        // check for both itself before it asks for the window.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string error;
        Window* window = RenderTest::SharedOffscreenWindow(error);
        // The size is asked for through the callback, which holds a plain pointer: the shared
        // window has to outlive the overlay.
        _overlay = GlesUiRenderer::Create([window] { return window->DrawableSize(); }, error);
        ASSERT_NE(_overlay, nullptr) << error;
        // The world gets a plain pointer while _overlay keeps the ownership, so TearDown has to
        // take the system out before the overlay is destroyed.
        _world.AddSystem(_overlay.get());

        auto& cameraObject = _world.CreateObject("Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.GetTransform().SetPosition({0.0f, 1.6f, -3.2f});
        // Looks from (0, 1.6, -3.2) at (0, 0.1, 0), a direction of (0, -1.5, 3.2): about 25
        // degrees downwards.
        cameraObject.GetTransform().SetRotation(
            Math::LookRotation(glm::vec3(0, 0.1f, 0) - glm::vec3(0, 1.6f, -3.2f)));
        auto& camera = cameraObject.AddComponent<Camera>();
        camera.SetFieldOfView(50.0f);
        // Kept dark so that text and the crosshair dot stand out from it by a wide margin in the
        // pixel checks.
        camera.SetBackgroundColor({0.05f, 0.05f, 0.08f, 1.0f});
    }

    // The overlay is still null when SetUp stopped early. Otherwise it leaves the world first,
    // while both still exist, and the base class then does its own clearing.
    void TearDown() override {
        if (_overlay) _world.RemoveSystem(_overlay.get());
        OffscreenScene::TearDown();
    }

    // Position and size are in canvas units, here pixels. With no parent given the element is a
    // root object; the world made the object, so callers only borrow the reference.
    SceneObject& Element(const std::string& name, glm::vec2 position, glm::vec2 size,
                         SceneObject* parent = nullptr) {
        SceneObject& o = _world.CreateObject(name, parent);
        auto& e = o.AddComponent<ScreenElement>();
        e.SetPosition(position);
        e.SetSize(size);
        return o;
    }

    TextLabel& Label(SceneObject& o, const std::string& text, float size,
                     HorizontalAlignment alignment) {
        auto& label = o.AddComponent<TextLabel>();
        label.SetText(text);
        label.SetFontSize(size);
        label.SetAlignment(alignment);
        // A red of 0.95 is about 242 of 255, well over the 120 that InkIn asks for.
        label.SetColor({0.95f, 0.9f, 0.8f, 1.0f});
        return label;
    }

    // Pixels of the image brighter than the background in the rectangle (text ink).
    static int InkIn(const Image& image, int x0, int y0, int x1, int y1) {
        // Only the red channel is looked at, and faint edge pixels at 120 or less are not counted.
        // The far edges x1 and y1 are excluded, so (0, 0, 160, 9) reads rows 0 to 8. The rectangle
        // has to lie inside the image, as it isn't clipped here.
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ink += image.At(x, y)[0] > 120 ? 1 : 0;
        return ink;
    }

    std::unique_ptr<GlesUiRenderer> _overlay;
};

}  // namespace

TEST_F(Overlay, LabelsInEnglishAndRussianMatchTheStoredImages) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"label-en", "The drawer is locked. Find the key!"},
        {"label-ru", "Ящик заперт. Найди ключ! Ёж, щи, объём"},
    };
    // This box covers x 10 to 150 and y 10 to 80, and the one for the single line covers y 88 to
    // 112. The ink rectangles below are cut from these numbers, so moving a box means changing
    // them too.
    SceneObject& centred = Element("Centred", {10, 10}, {140, 70});
    TextLabel& wrapped = Label(centred, "", 16, HorizontalAlignment::Center);
    SceneObject& right = Element("Right", {10, 88}, {140, 24});
    TextLabel& line = Label(right, "", 14, HorizontalAlignment::Right);
    // Keeps the case's name on one line, so that its alignment is the only thing that decides
    // where the ink lands.
    line.SetWrap(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each text, so an error logged while drawing one is not blamed on the
        // other.
        ScopedCapture capture;
        wrapped.SetText(c.text);
        line.SetText(c.name);
        Image actual = Shoot(std::string(c.name) + ".png");
        // The rectangles below reach to column 160, so the test stops here if the image has
        // another width.
        ASSERT_EQ(actual.Width(), 160);
        EXPECT_FALSE(capture->Contains(LogLevel::Error, ""));
        // Wrapped into several lines inside the box, and the right-aligned line ends at the right.
        EXPECT_GT(InkIn(actual, 10, 10, 150, 30), 20) << "first line";
        // At font size 16 the first line fits in the 20 rows above this rectangle; ink from row 30
        // down therefore means that the text did wrap.
        EXPECT_GT(InkIn(actual, 10, 30, 150, 80), 20) << "wrapped lines";
        EXPECT_EQ(InkIn(actual, 0, 0, 160, 9), 0) << "nothing above the box";
        EXPECT_GT(InkIn(actual, 110, 88, 150, 112), 10) << "right-aligned text at the right";
        EXPECT_EQ(InkIn(actual, 10, 88, 60, 112), 0) << "and not at the left";
        RenderTest::ExpectMatchesReference(actual, References / (std::string(c.name) + ".png"),
                                           _shots / (std::string(c.name) + ".png"));
    }
}

TEST_F(Overlay, AFadeGroupMultipliesItsChildrensAlpha) {
    // The lit box behind the overlay, so the fade shows the scene through the panel.
    auto& box = _world.CreateObject("Box");
    box.GetTransform().SetPosition({0, 0.5f, 0});
    box.GetTransform().SetEulerAngles({0, 35, 0});
    auto& renderer = box.AddComponent<MeshRenderer>();
    auto red = std::make_shared<Material>("Red");
    red->SetColor("_Color", {0.9f, 0.15f, 0.1f, 1.0f});
    renderer.SetSharedMaterial(red);
    auto& lamp = _world.CreateObject("Lamp");
    lamp.GetTransform().SetPosition({-1.2f, 1.8f, -1.5f});
    lamp.AddComponent<Light>().SetRange(6.0f);

    // Covers x 20 to 140 and y 20 to 100. The pixel compared below, (80, 45), is inside it and
    // above the caption, so it shows the panel's plain colour.
    SceneObject& group = Element("Group", {20, 20}, {120, 80});
    auto& panel = group.AddComponent<UiImage>();
    panel.SetColor({0.1f, 0.3f, 0.9f, 1.0f});
    panel.SetCornerRadius(12.0f);
    SceneObject& caption = Element("Caption", {0, 50}, {120, 30}, &group);
    Label(caption, "Faded", 18, HorizontalAlignment::Center);
    // The group sits on the same object as the panel, with the caption as a child, so one alpha
    // has to fade the object's own image as well as what is under it.
    auto& fade = group.AddComponent<FadeGroup>();

    // Nothing but the alpha changes between the three shots, so a difference between their pixels
    // can only come from the fade.
    fade.SetAlpha(1.0f);
    Image opaque = Shoot("fade-1.png");
    fade.SetAlpha(0.5f);
    Image half = Shoot("fade-0.5.png");
    fade.SetAlpha(0.0f);
    Image none = Shoot("fade-0.png");

    // The panel's middle, over the box: blue when opaque, the box alone when faded out, and the
    // even mix of the two at half alpha.
    const uint8_t* a = opaque.At(80, 45);
    const uint8_t* c = none.At(80, 45);
    const uint8_t* b = half.At(80, 45);
    // The panel's blue of 0.9 is 229.5 of 255, hence 230.
    EXPECT_NEAR(a[2], 230, 3);
    EXPECT_GT(c[0], c[2]) << "the red box shows through an invisible panel";
    // The mix is taken on the stored 8-bit values: 230 in the opaque shot and 20 in the empty one
    // would have to give 125. The margin of 3 absorbs rounding.
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(b[ch], (a[ch] + c[ch]) / 2, 3) << "channel " << ch;
    // The rounded corner is not painted.
    EXPECT_LT(opaque.At(21, 21)[2], 100);
    RenderTest::ExpectMatchesReference(half, References / "fade-0.5.png", _shots / "fade-0.5.png");
}

// PageUploads is a running count, so each step compares it with the value after the first shot
// instead of with a fixed number.
TEST_F(Overlay, AtlasPagesAreUploadedAgainOnlyWhenNewGlyphsArrive) {
    SceneObject& o = Element("Text", {0, 0}, {160, 40});
    TextLabel& label = Label(o, "abc", 20, HorizontalAlignment::Left);
    Shoot("atlas-1.png");
    int first = _overlay->PageUploads();
    EXPECT_GE(first, 1);
    Shoot("atlas-2.png");
    EXPECT_EQ(_overlay->PageUploads(), first) << "the same glyphs: nothing to send";
    label.SetText("cab");
    Shoot("atlas-3.png");
    EXPECT_EQ(_overlay->PageUploads(), first) << "reordered glyphs are already on the page";
    // Three new letters arrive together and the count rises by one: the page is sent once for the
    // shot, not once for each glyph.
    label.SetText("abc xyz");
    Image after = Shoot("atlas-4.png");
    EXPECT_EQ(_overlay->PageUploads(), first + 1) << "new glyphs change the page's revision";
    EXPECT_GT(InkIn(after, 45, 0, 110, 40), 10) << "the new glyphs are drawn from the new upload";
}

TEST_F(Overlay, ImagesAreDrawnUprightTintedAndAMissingOneFallsBackToItsColour) {
    // A 4 x 4 image in quadrants: green and blue on top, white and black below.
    fs::path assets = _shots / "overlay-assets";
    // Also makes the missing parent folders, and an existing folder is not an error.
    fs::create_directories(assets / "ui");
    Image texture(4, 4);
    const uint8_t colours[4][4] = {
        {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};
    // Each colour fills a 2 x 2 block. Pixel (3, 1) takes index 0 * 2 + 1, blue at the top right,
    // and goes to byte (1 * 4 + 3) * 4 = 28.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::copy_n(colours[(y / 2) * 2 + x / 2], 4,
                        texture.Pixels().begin() + (y * 4 + x) * 4);
    // WritePng returns the error text, which is empty on success.
    ASSERT_EQ(texture.WritePng((assets / "ui" / "quadrants.png").string()), "");
    RenderAssets::SetRoot(assets.string());  // the overlay's shader is already built

    // Each image pixel is drawn 20 wide. The points read below, 35 and 85, fall between two pixels
    // of the same colour, so smoothing between neighbours can't change what they show.
    SceneObject& picture = Element("Picture", {20, 20}, {80, 80});
    auto& image = picture.AddComponent<UiImage>();
    image.SetTexture("ui/quadrants.png");
    SceneObject& missing = Element("Missing", {110, 20}, {40, 40});
    auto& fallback = missing.AddComponent<UiImage>();
    fallback.SetTexture("ui/none.png");
    fallback.SetColor({1.0f, 0.5f, 0.0f, 1.0f});

    // Opened after the textures are set: the error expected below is logged while the shot is
    // drawn, not by SetTexture.
    ScopedCapture capture;
    Image shot = Shoot("image.png");
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    };
    EXPECT_TRUE(near(shot.At(35, 35), 0, 255, 0)) << "green at the top left";
    EXPECT_TRUE(near(shot.At(85, 35), 0, 0, 255)) << "blue at the top right";
    EXPECT_TRUE(near(shot.At(35, 85), 255, 255, 255)) << "white at the bottom left";
    EXPECT_TRUE(near(shot.At(85, 85), 0, 0, 0)) << "black at the bottom right";
    EXPECT_TRUE(near(shot.At(130, 40), 255, 128, 0)) << "the missing image's colour";
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "ui/none.png"))
        << "and the missing file is named";

    // The tint multiplies each channel: white by (1, 0, 0) leaves red, and green by (1, 0, 0)
    // leaves black.
    image.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    Image tinted = Shoot("image-tinted.png");
    EXPECT_TRUE(near(tinted.At(35, 85), 255, 0, 0)) << "white tinted red";
    EXPECT_TRUE(near(tinted.At(35, 35), 0, 0, 0)) << "green has no red to keep";
}

TEST_F(Overlay, TheCrosshairDotShowsWhileThePointerIsLockedOrAPadSteersAndBrightensOnASelection) {
    // The middle of the 160 x 120 image, as a sum of three channels from 0 to 765. A step of 150
    // is thus 50 per channel on average.
    auto centre = [](const Image& image) {
        const uint8_t* p = image.At(80, 60);
        return p[0] + p[1] + p[2];
    };
    const int free = centre(Shoot("crosshair-none.png"));

    // Cursor and Crosshair hold their state in static calls, outside the world, so the test has to
    // set both back itself before the touch part.
    Cursor::SetLockState(CursorLockMode::Locked);
    const int locked = centre(Shoot("crosshair-locked.png"));
    EXPECT_GT(locked, free + 150) << "a pale dot over the dark background";
    Crosshair::SetSelection(true);
    const int selected = centre(Shoot("crosshair-selected.png"));
    EXPECT_GT(selected, locked + 150) << "brighter while something is selected";

    // Touch: the pointer is free and a touch pad is on the overlay, hidden while faded out.
    Cursor::SetLockState(CursorLockMode::None);
    Crosshair::SetSelection(false);
    // Starts at x 100, to the right of the centre pixel, so the pad itself can't brighten what is
    // measured.
    SceneObject& pad = Element("Pad", {100, 60}, {50, 50});
    pad.AddComponent<TouchPad>();
    auto& fade = pad.AddComponent<FadeGroup>();
    EXPECT_NEAR(centre(Shoot("crosshair-touch.png")), locked, 12);
    // The TouchPad component stays on its object; making it invisible is enough to take the dot
    // away.
    fade.SetAlpha(0.0f);
    EXPECT_NEAR(centre(Shoot("crosshair-touch-hidden.png")), free, 12);
}
