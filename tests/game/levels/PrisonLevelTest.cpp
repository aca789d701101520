// levels/prison.json played through by scripted input: waking in the cell, the rat, its note,
// the brick, the cache, the screwdriver, the lock, the corridor where the swarm overruns the
// player, and the load of Hexagons four seconds after the death.

#include "game/death/DieController.h"
#include "game/rats/RatSpawner.h"
#include "tests/game/levels/ShippedLevelFixture.h"

namespace {

using namespace LevelsTest;
using Core::Model::Progress;

class PrisonLevelTest : public ShippedLevelFixture {};

TEST_F(PrisonLevelTest, TheCellIsSolvedStepByStepAndTheSwarmMovesTheGameOnToHexagons) {
    Open("prison");
    ASSERT_TRUE(Until([&] { return Spoken(ReplyId::PrisonStart); }, 6, "the wake-up reply"));

    // The lock before the screwdriver: it holds, and the narrator says why.
    ASSERT_TRUE(WalkTo(0.3f, 1.6f));
    Use("Lock");
    EXPECT_TRUE(Spoken(ReplyId::PrisonLock));
    EXPECT_FALSE(Progress::IsActivated(ElementType::None));

    // The brick without the note is only a wall.
    ASSERT_TRUE(WalkTo(1.3f, 1.3f));
    Use("LooseBrick");
    EXPECT_FALSE(Progress::IsActivated(ElementType::PrisonBrick));

    // The rat: wait by its stop on the west wall until it stands there, then touch it.
    ASSERT_TRUE(WalkTo(-1.0f, -0.6f));
    ASSERT_TRUE(Until(
        [&] {
            const glm::vec3 rat = At("Rat");
            LookAt(rat);
            return glm::length(rat - glm::vec3(-1.86f, 0.03f, -1.3f)) < 0.3f;
        },
        20, "the rat at its stop"));
    Use("Rat");
    EXPECT_TRUE(Progress::IsFound(ElementType::PrisonRat));
    EXPECT_TRUE(Spoken(ReplyId::PrisonTouchRat));

    Use("RatNote");
    EXPECT_TRUE(Progress::IsFound(ElementType::PrisonRatNote));

    ASSERT_TRUE(WalkTo(1.3f, 1.3f));
    Use("LooseBrick");
    EXPECT_TRUE(Progress::IsActivated(ElementType::PrisonBrick));
    EXPECT_TRUE(Spoken(ReplyId::PrisonFoundBrick));
    Seconds(1.5);  // the brick slides out and drops
    Use("Cache");
    EXPECT_TRUE(Spoken(ReplyId::PrisonFoundCache));
    Use("Screwdriver");
    EXPECT_TRUE(Progress::IsCollected(ElementType::PrisonScrewdriver));

    ASSERT_TRUE(WalkTo(0.3f, 1.6f));
    Use("Lock");
    Seconds(2.5);  // the door swings open
    EXPECT_LT(std::abs(Object("Bars/CellDoor").GetTransform().EulerAngles().y - 360.0f + 105.0f),
              2.0f)
        << Object("Bars/CellDoor").GetTransform().EulerAngles().y;

    // Through the door, past the pit, into the volume that wakes the swarm.
    ASSERT_TRUE(WalkTo(0.0f, 3.5f));
    ASSERT_TRUE(WalkTo(-0.6f, 10.5f));
    EXPECT_TRUE(Object("Swarm").ActiveSelf());
    auto& swarm = *Object("Swarm").GetComponent<Game::Rats::RatSpawner>();
    ASSERT_TRUE(Until([&] { return loads.size() > 1; }, 30, "the swarm's load of the next level"));
    EXPECT_EQ(loads.back(), "Hexagons");
    (void)swarm;
    EXPECT_EQ(Faults(), std::vector<std::string>{});
}

}  // namespace
