/*
 * Steps a world without objects once and expects one counted frame.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
TEST(World, StepsAnEmptyWorld) {
    Engine::World w;
    w.Step(0.1);
    EXPECT_EQ(w.Clock().FrameCount(), 1u);
}
