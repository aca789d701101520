/*
 * Runs the timed helpers of Utils, progress over a duration and a call after a delay, as routines
 * on a component in a small world. A test puts its starting code into the component's `next`, and
 * the following world.Step runs it inside that frame's update. Further steps then advance the
 * routines by hand-picked deltas, so each expected value can be worked out. Several tests also
 * check that no routine is left running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "core/Utils.h"
#include "engine/log/Log.h"
#include "engine/scene/World.h"

namespace {

using Core::Utils;

// Runs a piece of test code inside the next frame's update, the way game code starts its jobs.
class InFrame : public Engine::Component {
public:
    std::function<void(InFrame&)> next;
    void OnUpdate() override {
        // The exchange empties `next` before the call, so the code runs in one frame only and may
        // itself set a new `next` for a later one.
        if (auto run = std::exchange(next, nullptr)) run(*this);
    }
};

class UtilsTest : public ::testing::Test {
protected:
    // This first step has zero length and finds `next` empty, so it starts no job and adds no time
    // to the tests.
    UtilsTest() : owner(world.CreateObject("Owner").AddComponent<InFrame>()) { world.Step(0.0); }

    // Starts DoForTime on the owner in a frame of `firstDelta`, then steps the other deltas;
    // returns every value the job received.
    std::vector<float> Run(float duration, std::vector<double> deltas) {
        std::vector<float> values;
        // The job writes to `values`, a local of Run, by reference. The deltas must therefore be
        // enough to finish it, or a later step would write to a vector that is gone.
        owner.next = [&, duration](InFrame& c) {
            Utils::DoCoroutineJob(
                c, [&](float p) { values.push_back(p); }, duration);
        };
        for (double d : deltas) world.Step(d);
        return values;
    }

    // The world must be declared before `owner`, which is a reference to a component created in
    // it.
    Engine::World world;
    InFrame& owner;
};

TEST_F(UtilsTest, DoForTimeCallsOncePerFrameFromZeroToExactlyOne) {
    struct Case {
        const char* name;
        float duration;
        std::vector<double> deltas;
        std::vector<float> expected;
    };
    // Each call adds the delta of the frame before it, not of its own. With deltas 0.3, 0.5, 0.4
    // the calls get 0, 0.3 and 0.8, and the next would be 1.2, held at 1. In the overshoot case
    // the 5-second step still reports 0.5 / 2 = 0.25, and the step after it reports 1. A duration
    // of zero or less gives a single call with 1 and none with 0.
    const Case cases[] = {
        {"steady frames", 1.0f, {0.4, 0.4, 0.4, 0.4, 0.4}, {0.0f, 0.4f, 0.8f, 1.0f}},
        {"uneven frames", 1.0f, {0.3, 0.5, 0.4, 0.4}, {0.0f, 0.3f, 0.8f, 1.0f}},
        {"a frame that overshoots", 2.0f, {0.5, 5.0, 0.5}, {0.0f, 0.25f, 1.0f}},
        {"zero duration", 0.0f, {0.4, 0.4}, {1.0f}},
        {"negative duration", -1.0f, {0.4, 0.4}, {1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> values = Run(c.duration, c.deltas);
        ASSERT_EQ(values.size(), c.expected.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], c.expected[i]) << "call " << i;
        EXPECT_EQ(values.front(), c.expected.front());  // exactly, not nearly
        EXPECT_EQ(values.back(), 1.0f);
        EXPECT_EQ(world.Routines().RunningCount(), 0u);
    }
}

TEST_F(UtilsTest, DoForTimeMakesItsFirstCallInsideTheStartingCall) {
    std::vector<float> values;
    owner.next = [&](InFrame& c) {
        c.StartRoutine(Utils::DoForTime([&](float p) { values.push_back(p); }, 1.0f));
        // StartRoutine runs the routine up to its first wait before it returns, so the 0 is
        // already there.
        EXPECT_EQ(values, std::vector<float>{0.0f});
    };
    world.Step(0.1);
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(UtilsTest, DoForTimeIsNotStartedUntilAskedTo) {
    int calls = 0;
    {
        // Making the routine runs none of its body; it is dropped here without having been passed
        // to StartRoutine.
        Engine::Routine routine = Utils::DoForTime([&](float) { ++calls; }, 1.0f);
        world.Step(0.5);
    }
    EXPECT_EQ(calls, 0);
}

TEST_F(UtilsTest, DoForTimeHoldsWhileTimeIsStopped) {
    std::vector<float> values;
    owner.next = [&](InFrame& c) {
        Utils::DoCoroutineJob(
            c, [&](float p) { values.push_back(p); }, 1.0f);
    };
    world.Step(0.25);
    world.Clock().SetTimeScale(0.0f);
    for (int i = 0; i < 50; ++i) world.Step(0.25);
    // One call comes from the starting frame and 50 from the stopped ones. The first stopped step
    // still adds the 0.25 of the frame before it, and the rest add 0.
    ASSERT_EQ(values.size(), 51u);
    EXPECT_FLOAT_EQ(values[1], 0.25f);
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_EQ(values[i], values[1]);
    EXPECT_EQ(world.Routines().RunningCount(), 1u);

    world.Clock().SetTimeScale(1.0f);
    // Four steps are needed, not three: the first still adds the zero delta of the last stopped
    // frame, and the others bring 0.5, 0.75 and 1.
    for (int i = 0; i < 4; ++i) world.Step(0.25);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(UtilsTest, AnAwaitingRoutineResumesInTheStepTheJobEnds) {
    std::vector<std::string> trace;
    // A coroutine made from a lambda reaches its captures through the lambda object, so `sequence`
    // has to stay alive until the routine has ended.
    auto sequence = [&]() -> Engine::Routine {
        trace.push_back("start");
        co_await Utils::DoForTime(
            [&](float p) { trace.push_back(std::to_string(static_cast<int>(p * 10))); }, 1.0f);
        trace.push_back("after");
    };
    owner.next = [&](InFrame& c) { c.StartRoutine(sequence()); };
    world.Step(0.5);
    world.Step(0.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "0", "5"}));
    // The job's last call and the line after the co_await happen in this same step, with no frame
    // between them.
    world.Step(0.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "0", "5", "10", "after"}));
}

TEST_F(UtilsTest, DoAfterDelayCallsOnceAfterTheDelayOfScaledTime) {
    int calls = 0;
    owner.next = [&](InFrame& c) {
        Utils::DoAfterDelay(
            c, [&] { ++calls; }, 1.0f);
    };
    world.Step(0.4);  // started at t = 0.4: due at 1.4
    world.Step(0.4);
    world.Step(0.4);
    EXPECT_EQ(calls, 0);
    // The clock reaches 1.6, the first frame past the due time of 1.4; the step before ended at
    // 1.2.
    world.Step(0.4);
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 5; ++i) world.Step(0.4);
    EXPECT_EQ(calls, 1);
}

// Even with no delay the callback does not run inside the call that asks for it, nor in the rest
// of that frame.
TEST_F(UtilsTest, DoAfterDelayOfZeroWaitsForALaterFrame) {
    int calls = 0;
    owner.next = [&](InFrame& c) {
        Utils::DoAfterDelay(
            c, [&] { ++calls; }, 0.0f);
        EXPECT_EQ(calls, 0);
    };
    world.Step(0.1);
    EXPECT_EQ(calls, 0);
    world.Step(0.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(UtilsTest, JobsEndWithTheirOwnersObject) {
    int delayed = 0, progressed = 0;
    owner.next = [&](InFrame& c) {
        Utils::DoAfterDelay(
            c, [&] { ++delayed; }, 0.5f);
        Utils::DoCoroutineJob(
            c, [&](float) { ++progressed; }, 1.0f);
    };
    world.Step(0.1);
    // Switching the object off ends both jobs, and switching it on again does not resume them. The
    // single progress call is the one made at the start.
    owner.GetSceneObject().SetActive(false);
    owner.GetSceneObject().SetActive(true);
    for (int i = 0; i < 20; ++i) world.Step(0.1);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(progressed, 1);
}

TEST_F(UtilsTest, AFailingJobEndsItsRoutineAndIsLogged) {
    Engine::ScopedCapture capture;
    int calls = 0;
    owner.next = [&](InFrame& c) {
        Utils::DoCoroutineJob(
            c,
            [&](float p) {
                ++calls;
                if (p > 0.0f) throw std::runtime_error("job failed");
            },
            1.0f);
    };
    for (int i = 0; i < 10; ++i) world.Step(0.25);
    // The calls come with 0 and 0.25; the second throws after it is counted. The exception does
    // not leave world.Step, and the eight later steps make no more calls.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Exception, "job failed"));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

}  // namespace
