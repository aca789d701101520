// The overlay's canvas: the reference resolution scaled to fit any screen, anchored elements
// following their screen edge, and screen pixels (bottom-left, y up) turned into canvas units.

#include <gtest/gtest.h>

#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/scene/World.h"
#include "engine/ui/KeyShortcut.h"
#include "engine/ui/PointerComponents.h"
#include "engine/ui/ScreenElement.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiImage.h"

using Engine::ScreenElement;
using Engine::UiCanvas;

namespace {}  // namespace

// The scale is the smaller of the two ratios of screen to reference, and the canvas size is the
// pixels divided by it. For 1024x768 that is min(0.533, 0.711) = 0.533, so the width stays 1920
// and the height grows to 768 / 0.533 = 1440.
TEST(UiCanvas, TheReferenceFitsEveryScreenAndTheLongSideGetsTheSpareRoom) {
    Engine::Services services;
    struct Case {
        glm::vec2 pixels;
        float scale;
        glm::vec2 size;
    } cases[] = {
        {{1920, 1080}, 1.0f, {1920, 1080}},
        {{1280, 720}, 2.0f / 3.0f, {1920, 1080}},         // same shape, smaller
        {{2400, 1080}, 1.0f, {2400, 1080}},               // a wide phone: wider canvas
        {{1024, 768}, 1024.0f / 1920.0f, {1920, 1440}},   // 4:3: taller canvas
        {{1080, 2400}, 0.5625f, {1920, 2400 / 0.5625f}},  // portrait
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.x << "x" << c.pixels.y);
        UiCanvas::SetScreenPixels(c.pixels);
        EXPECT_FLOAT_EQ(UiCanvas::Scale(), c.scale);
        EXPECT_NEAR(UiCanvas::Size().x, c.size.x, 0.01f);
        EXPECT_NEAR(UiCanvas::Size().y, c.size.y, 0.01f);
    }
    // Nonsense sizes are ignored: the canvas falls back to the reference.
    UiCanvas::SetScreenPixels({0.0f, 720.0f});
    // The portrait case before left a scale of 0.5625, so 1 shows that a bad size resets the
    // canvas and does not keep the last good one. One zero side is enough to reject the pair.
    EXPECT_FLOAT_EQ(UiCanvas::Scale(), 1.0f);
    UiCanvas::SetReferenceSize({-5.0f, 100.0f});
    // The positive height of 100 is not taken either: the pair is refused as a whole.
    EXPECT_EQ(UiCanvas::ReferenceSize(), glm::vec2(1920.0f, 1080.0f));
}

TEST(UiCanvas, ScreenPixelsTurnIntoCanvasUnitsFromTheTopLeft) {
    Engine::Services services;
    UiCanvas::SetScreenPixels({1280.0f, 720.0f});
    EXPECT_EQ(UiCanvas::FromScreenPixels({0.0f, 720.0f}), glm::vec2(0.0f, 0.0f));  // top left
    EXPECT_EQ(UiCanvas::FromScreenPixels({1280.0f, 0.0f}),
              glm::vec2(1920.0f, 1080.0f));  // bottom right
    // The scale is 2/3 and y is flipped before scaling: x is 640 * 1.5 = 960, y is (720 - 540) *
    // 1.5 = 270.
    EXPECT_EQ(UiCanvas::FromScreenPixels({640.0f, 540.0f}), glm::vec2(960.0f, 270.0f));
    // The way back scales without flipping: the result is still measured from the top left, 270 *
    // 2/3 = 180 pixels down.
    EXPECT_EQ(UiCanvas::ToTopLeftPixels({960.0f, 270.0f}), glm::vec2(640.0f, 180.0f));
}

TEST(UiCanvas, AnchorsKeepElementsAtTheirEdgeOfTheScreenOrOfTheirParent) {
    Engine::World world;
    // The anchor is a fraction of the parent's size, or of the canvas for an element without a
    // parent, and it also picks the point of the element itself that is placed there. The position
    // is then added: origin + anchor * (outer size - own size) + position.
    auto element = [&](const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       Engine::SceneObject* parent = nullptr) -> ScreenElement& {
        auto& e = world.CreateObject(name, parent).AddComponent<ScreenElement>();
        e.SetAnchor(anchor);
        e.SetPosition(position);
        e.SetSize(size);
        return e;
    };
    ScreenElement& corner = element("Corner", {1, 1}, {-40, -40}, {200, 100});
    ScreenElement& top = element("Top", {0.5f, 0}, {0, 20}, {400, 50});
    ScreenElement& plain = element("Plain", {0, 0}, {30, 30}, {10, 10});
    ScreenElement& inner =
        element("Inner", {1, 0.5f}, {-10, 0}, {20, 20}, &corner.GetSceneObject());

    UiCanvas::SetScreenPixels({1920.0f, 1080.0f});
    EXPECT_EQ(corner.ScreenPosition(), glm::vec2(1920 - 40 - 200, 1080 - 40 - 100));
    EXPECT_EQ(top.ScreenPosition(), glm::vec2(960 - 200, 20));
    EXPECT_EQ(plain.ScreenPosition(), glm::vec2(30, 30));
    // Measured from the corner element's own top left at (1680, 940): x is 1680 + (200 - 20) - 10
    // = 1850, y is 940 + 0.5 * (100 - 20) = 980.
    EXPECT_EQ(inner.ScreenPosition(), glm::vec2(1680 + 200 - 10 - 20, 940 + 50 - 10));

    // A wide phone: the corner element follows the right edge, the top one stays centred.
    UiCanvas::SetScreenPixels({2400.0f, 1080.0f});
    // No element is touched after the resize, so positions must follow the current canvas and not
    // one worked out earlier.
    EXPECT_EQ(corner.ScreenPosition(), glm::vec2(2400 - 40 - 200, 1080 - 40 - 100));
    EXPECT_EQ(top.ScreenPosition(), glm::vec2(1200 - 200, 20));
    EXPECT_EQ(plain.ScreenPosition(), glm::vec2(30, 30));
    // The element covers x from 2160 to 2360 and y from 940 to 1040, so x 2359 is in and 2360 is
    // out.
    EXPECT_TRUE(corner.Contains({2400 - 41, 1080 - 41}));
    EXPECT_FALSE(corner.Contains({2400 - 40, 1080 - 41})) << "right edge excluded";
}

// The value runs linearly from the left edge at 100 to the right edge at 300 and is clamped beyond
// them: x 200 gives 20 + 0.5 * 280 = 160, and x 900 gives 300.
TEST(UiCanvas, ASliderTakesItsValueFromWhereThePointerIsAcrossIt) {
    Engine::World world;
    auto& object = world.CreateObject("Sensitivity");
    auto& element = object.AddComponent<ScreenElement>();
    element.SetPosition({100, 50});
    element.SetSize({200, 40});
    auto& slider = object.AddComponent<Engine::Slider>();
    slider.SetRange(20.0f, 300.0f);
    std::vector<float> heard;
    slider.AddValueChangedListener([&](float v) { heard.push_back(v); });
    struct Case {
        float x;
        float value;
    } cases[] = {{100, 20}, {200, 160}, {300, 300}, {50, 20}, {900, 300}};
    for (const Case& c : cases) {
        slider.OnPointerDown({{c.x, 60}, 0});
        EXPECT_FLOAT_EQ(slider.Value(), c.value) << c.x;
    }
    slider.OnPointerUp({{150, 60}, 0});
    EXPECT_FLOAT_EQ(slider.Value(), 90.0f) << "the release sets it too";
    // The first press, at x 100, is missing because the slider already stood at 20.
    EXPECT_EQ(heard, (std::vector<float>{160, 300, 20, 300, 90})) << "only changes are told";
}

TEST(UiCanvas, OverlayFieldsReadFromALevelWithClearErrors) {
    Engine::ComponentRegistry registry;
    Engine::RegisterUiComponents(registry);
    Engine::RegisterPointerComponents(registry);
    Engine::LevelLoader loader(registry, "levels");
    Engine::World world;
    auto result = loader.BuildFromText(world, "ui.json", R"({"objects": [
      {"name": "Use", "components": [
        {"type": "ScreenElement", "fields": {"_anchor": [1, 1], "_position": [-150, -430], "_size": [200, 200]}},
        {"type": "UiImage", "fields": {"_color": [1, 0.5, 0, 0.5], "_cornerRadius": 100, "_outline": 4}},
        {"type": "TextLabel", "fields": {"_text": "Взять", "_fontSize": 40, "_alignment": "Center",
                                         "_verticalAlignment": "Middle", "_wrap": false}},
        {"type": "KeyShortcut", "fields": {"_key": "F1"}}]}]})");
    ASSERT_EQ(result.error, "");
    auto* use = result.roots[0].get();
    EXPECT_EQ(use->GetComponent<ScreenElement>()->Anchor(), glm::vec2(1, 1));
    EXPECT_FLOAT_EQ(use->GetComponent<Engine::UiImage>()->CornerRadius(), 100.0f);
    EXPECT_FLOAT_EQ(use->GetComponent<Engine::UiImage>()->Outline(), 4.0f);
    auto* label = use->GetComponent<Engine::TextLabel>();
    EXPECT_EQ(label->Alignment(), Engine::HorizontalAlignment::Center);
    EXPECT_EQ(label->VerticalAlign(), Engine::VerticalAlignment::Middle);
    EXPECT_FALSE(label->Wrap());
    EXPECT_FLOAT_EQ(label->FontSize(), 40.0f);
    // Shortcuts read every key name levels know, not a subset of their own.
    EXPECT_EQ(use->GetComponent<Engine::KeyShortcut>()->Key(), Engine::KeyCode::F1);

    // Middle is a vertical alignment but not a horizontal one, F13 is not a key name that levels
    // know, and an anchor needs two numbers.
    struct Bad {
        const char* component;
        const char* field;
    } bad[] = {
        {R"({"type": "TextLabel", "fields": {"_alignment": "Middle"}})", "_alignment"},
        {R"({"type": "KeyShortcut", "fields": {"_key": "F13"}})", "_key"},
        {R"({"type": "ScreenElement", "fields": {"_anchor": [1]}})", "_anchor"},
    };
    for (const Bad& b : bad) {
        // A fresh world for each case keeps whatever a failed build leaves behind away from the
        // next one.
        Engine::World other;
        auto failed =
            loader.BuildFromText(other, "ui.json",
                                 std::string(R"({"objects": [{"name": "Panel", "components": [)") +
                                     b.component + "]}]}");
        EXPECT_NE(failed.error.find("ui.json"), std::string::npos) << failed.error;
        EXPECT_NE(failed.error.find("Panel"), std::string::npos) << failed.error;
        EXPECT_NE(failed.error.find(b.field), std::string::npos) << failed.error;
    }
}

// Sizes are held to the range 1 to 512. NaN needs its own care, since it compares false with both
// limits and would pass through a plain clamp; it ends at 1.
TEST(UiCanvas, FontSizesStayWithinWhatCanBeRasterised) {
    Engine::World world;
    auto& label = world.CreateObject("Label").AddComponent<Engine::TextLabel>();
    struct Case {
        float given, kept;
    } cases[] = {{24, 24}, {0, 1}, {-3, 1}, {std::nanf(""), 1}, {4000, 512}};
    for (const Case& c : cases) {
        label.SetFontSize(c.given);
        EXPECT_FLOAT_EQ(label.FontSize(), c.kept) << c.given;
    }
}
