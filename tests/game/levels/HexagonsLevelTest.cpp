// levels/Hexagons.json played by scripted input: the hall's field and wave, the five runes, the
// bridge that sinks into place once all burn, a fall that respawns, and the way out to Corridor.

#include <cstdio>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderProperty.h"
#include "game/death/DieController.h"
#include "game/hexagons/RandomizeCubes.h"
#include "tests/game/levels/ShippedLevelFixture.h"

namespace {

using namespace LevelsTest;
using Core::Model::Progress;

class HexagonsLevelTest : public ShippedLevelFixture {};

TEST_F(HexagonsLevelTest, FiveRunesSinkTheBridgeAndTheWayOutLeadsToCorridor) {
    Open("Hexagons");
    Frames(2);
    auto& field = *Object("Hall/Field").GetComponent<Game::Hexagons::RandomizeCubes>();
    EXPECT_EQ(field.Hexagons().size(), 900u);
    EXPECT_EQ(field.Offsets().size(), 900u) << "one renderer per column";
    EXPECT_FALSE(Object("Dying").ActiveInHierarchy()) << "the head hides the death overlay";
    ASSERT_TRUE(Until([&] { return Spoken(ReplyId::HexStart); }, 6, "the arrival reply"));

    // The wave follows the player: the column underfoot is lowered to 0, a far one is 1.
    const int scale = Engine::ShaderProperty::Id("_Scale");
    auto scaleOf = [&](const std::string& column) {
        const auto& block =
            Object("Hall/Field/" + column).GetComponent<Engine::MeshRenderer>()->Block();
        return block.HasFloat(scale) ? block.GetFloat(scale) : -1.0f;
    };
    EXPECT_EQ(scaleOf("29  29"), 1.0f);

    const glm::vec3 bridgeStart = At("Hall/Bridge/B0");
    for (int n = 1; n <= 5; ++n) {
        const std::string rune = "Hall/Rune" + std::to_string(n);
        const glm::vec3 p = At(rune);
        ASSERT_TRUE(WalkTo(p.x - 1.2f, p.z, 0.35f, 40)) << rune;
        if (n == 5) break;
        Use(rune);
        EXPECT_TRUE(Progress::IsActivated(
            static_cast<ElementType>(static_cast<int>(ElementType::HexRune1) + n - 1)))
            << rune;
        EXPECT_TRUE(Object(rune + "/Lit").ActiveSelf());
        EXPECT_FALSE(Object(rune + "/Dark").ActiveSelf());
        EXPECT_TRUE(Spoken(ReplyId::HexFirstRune));
        EXPECT_EQ(Spoken(ReplyId::HexAllRunes), false) << "not before the fifth";
    }
    Use("Hall/Rune5");
    ASSERT_TRUE(Until([&] { return Spoken(ReplyId::HexAllRunes); }, 2, "the reply for all runes"));
    Seconds(4.5);
    EXPECT_NEAR(At("Hall/Bridge/B0").y, bridgeStart.y - 2.0f, 0.01f)
        << "sunk to the field's height";

    ASSERT_TRUE(WalkTo(At("Hall/Field/29  29").x, 0, 0.5f, 40));
    ASSERT_TRUE(WalkTo(At("Hall/Landing").x, 0, 0.5f, 20)) << "across the bridge";
    EXPECT_GT(PlayerAt().y, 1.4f) << "on the landing, not fallen";
    WalkTo(At("Hall/WayOut").x, 0, 0.3f, 5);
    ASSERT_TRUE(
        Until([&] { return !loads.empty() && loads.back() == "Corridor"; }, 10, "the way out"));
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

TEST_F(HexagonsLevelTest, EveryColumnIsDrawnAsHighAsItsBoxStandsAndTheBorderOnesToTheFoot) {
    // The cylinder mesh is two units tall and the box one: a column authored with the same
    // scale for both stood drawn twice as high as one walks on it, hiding the runes. Columns
    // among others may be drawn shorter (nobody sees their feet); those on the border, seen
    // from off the field, and the bridge's are drawn whole.
    Open("Hexagons");
    Frames(1);
    int whole = 0;
    for (const char* group : {"Hall/Field", "Hall/Bridge"}) {
        for (const auto& column : Object(group).Children()) {
            auto* renderer = column->GetComponent<Engine::MeshRenderer>();
            auto* box = column->GetComponent<Engine::BoxCollider>();
            ASSERT_TRUE(renderer && box) << column->Name();
            const Engine::Bounds drawn = renderer->WorldBounds();
            const auto& t = column->GetTransform();
            const float scale = t.LocalScale().y;
            const float y = t.Position().y + box->Center().y * scale;
            const float half = box->Size().y * 0.5f * scale;
            ASSERT_NEAR(drawn.center.y + drawn.extents.y, y + half, 0.01f)
                << group << "/" << column->Name();
            int i = -1, j = -1;
            std::sscanf(column->Name().c_str(), "%d %d", &i, &j);
            if (std::string(group) == "Hall/Bridge" || i == 0 || j == 0 || i == 29 || j == 29) {
                ASSERT_NEAR(drawn.center.y - drawn.extents.y, y - half, 0.01f) << column->Name();
                ++whole;
            }
        }
    }
    EXPECT_EQ(whole, 6 + 4 * 29);
}

TEST_F(HexagonsLevelTest, AFallBetweenTheColumnsRespawnsAtTheStartAndTheBridgeWaitsForTheRunes) {
    Open("Hexagons");
    Frames(2);
    const glm::vec3 start = PlayerAt();
    // Off the field's long edge into the dark.
    const bool fell = WalkTo(start.x, -30.0f, 0.5f, 14);
    EXPECT_FALSE(fell) << "the fall respawns before the walk gets there";
    EXPECT_LT(glm::length(PlayerAt() - start), 3.0f) << "back at the start";
    EXPECT_FALSE(Spoken(ReplyId::HexAllRunes));
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

}  // namespace
