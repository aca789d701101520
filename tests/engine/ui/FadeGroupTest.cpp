/*
 * Checks how fade groups limit their own alpha, combine along the parent chain and load from level
 * text. EffectiveAlpha and IsInteractable are asked about an object and take the enabled groups on
 * it and above it into account, so a label without a group still follows its panel and overlay.
 * The level test covers given fields, defaults and the error for a field of the wrong type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/scene/World.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/UiComponents.h"

namespace {

using Engine::FadeGroup;

TEST(FadeGroup, AlphaIsKeptWithinZeroAndOne) {
    Engine::World world;
    auto& group = world.CreateObject("Panel").AddComponent<FadeGroup>();
    struct Case {
        float in, out;
    };
    // NaN needs its own rule, since it compares false with both limits and would pass through an
    // ordinary clamp; it becomes 0, while infinity becomes 1. The check also catches a NaN that
    // was kept, as NaN never equals the expected value.
    for (Case c : {Case{0.25f, 0.25f}, Case{-1.0f, 0.0f}, Case{3.0f, 1.0f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                   Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        group.SetAlpha(c.in);
        EXPECT_EQ(group.Alpha(), c.out) << c.in;
    }
}

TEST(FadeGroup, NestedGroupsMultiplyAndDisabledOnesDoNotCount) {
    Engine::World world;
    auto& overlay = world.CreateObject("Overlay");
    auto& panel = world.CreateObject("Panel", &overlay);
    auto& label = world.CreateObject("Label", &panel);
    auto& outer = overlay.AddComponent<FadeGroup>();
    auto& inner = panel.AddComponent<FadeGroup>();
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.5f);
    // The label has no group, so the result is 0.5 * 0.5 from its two ancestors. Disabling the
    // inner group drops its factor and leaves 0.5.
    EXPECT_FLOAT_EQ(FadeGroup::EffectiveAlpha(label), 0.25f);
    inner.SetEnabled(false);
    EXPECT_FLOAT_EQ(FadeGroup::EffectiveAlpha(label), 0.5f);
    // A group also counts for the object it sits on, not just for the children.
    EXPECT_FLOAT_EQ(FadeGroup::EffectiveAlpha(*world.Find("Overlay")), 0.5f);

    EXPECT_TRUE(FadeGroup::IsInteractable(label));
    // One enabled ancestor that is not interactable is enough to block the label, and disabling
    // that group lifts the block although its flag stays false.
    outer.SetInteractable(false);
    EXPECT_FALSE(FadeGroup::IsInteractable(label));
    outer.SetEnabled(false);
    EXPECT_TRUE(FadeGroup::IsInteractable(label));
}

TEST(FadeGroup, ReadsItsFlagsFromALevel) {
    Engine::ComponentRegistry registry;
    Engine::RegisterUiComponents(registry);
    Engine::LevelLoader loader(registry, "");
    Engine::World world;
    auto built = loader.BuildFromText(world, "Ui.json", R"({"objects": [
        {"name": "Panel", "components": [
            {"type": "FadeGroup", "fields": {"_alpha": 0.3, "_interactable": false, "_blocksInput": false}}]},
        {"name": "Default", "components": [{"type": "FadeGroup"}]}]})");
    ASSERT_EQ(built.error, "");
    auto* panel = built.roots[0]->GetComponent<FadeGroup>();
    EXPECT_FLOAT_EQ(panel->Alpha(), 0.3f);
    EXPECT_FALSE(panel->Interactable());
    EXPECT_FALSE(panel->BlocksInput());
    // Without a "fields" entry the component keeps its defaults: fully opaque, interactable and
    // blocking input.
    auto* plain = built.roots[1]->GetComponent<FadeGroup>();
    EXPECT_EQ(plain->Alpha(), 1.0f);
    EXPECT_TRUE(plain->Interactable());
    EXPECT_TRUE(plain->BlocksInput());

    auto bad = loader.BuildFromText(world, "Ui.json", R"({"objects": [
        {"name": "Panel", "components": [{"type": "FadeGroup", "fields": {"_alpha": "opaque"}}]}]})");
    // The message has to name the file, the object and the field, so that a level author can find
    // the bad value.
    EXPECT_NE(bad.error.find("Ui.json"), std::string::npos) << bad.error;
    EXPECT_NE(bad.error.find("Panel"), std::string::npos) << bad.error;
    EXPECT_NE(bad.error.find("_alpha"), std::string::npos) << bad.error;
}

}  // namespace
