#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/World.h"

namespace {

Engine::Routine EndsAtOnce(std::vector<int>& trace) {
    trace.push_back(1);
    co_return;
}

Engine::Routine AwaitsAChildThatEndsAtOnce(std::vector<int>& trace) {
    trace.push_back(0);
    co_await EndsAtOnce(trace);
    trace.push_back(2);
    co_await Engine::NextFrame();
    trace.push_back(3);
}

}  // namespace

// A child that ends inside its first step must let the parent carry on exactly once.
TEST(ChildRoutine, ParentResumesOnceWhenTheChildEndsInItsFirstStep) {
    Engine::World world;
    auto& owner = world.CreateObject("Owner").AddComponent<Engine::Component>();
    std::vector<int> trace;
    owner.StartRoutine(AwaitsAChildThatEndsAtOnce(trace));
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2}));
    world.Step(0.1);
    EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}
