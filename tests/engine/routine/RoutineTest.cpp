// Timed routines as the game relies on them: when the first step runs, when each kind of wait
// resumes, what stops a routine and what does not, and what a failure inside a step does.

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/routine/Routine.h"
#include "tests/engine/scene/WorldFixture.h"

namespace EngineTest {
namespace {

using Engine::LogLevel;
using Engine::NextFrame;
using Engine::Routine;
using Engine::RoutineHandle;
using Engine::Seconds;

// Logs "<name> freed" when the coroutine frame holding it is destroyed.
struct FrameGuard {
    // Held by reference, so the log has to outlive the coroutine frame: the destructor writes to
    // it whether the routine ran to its end or was stopped.
    CallLog& log;
    std::string name;
    ~FrameGuard() { log.Add(name + " freed"); }
};

// Ends in its first step. As in the other helpers, the name is taken by value, so the coroutine
// frame keeps its own copy after the caller's string is gone.
Routine Mark(CallLog& log, std::string name) {
    log.Add(name);
    co_return;
}

Routine WaitSeconds(CallLog& log, double seconds, std::string name) {
    log.Add(name + " begin");
    co_await Seconds(seconds);
    log.Add(name + " end");
}

// Waits before it logs, so starting it logs nothing and the first entry belongs to a later frame.
Routine EveryFrame(CallLog& log, std::string name, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await NextFrame();
        log.Add(name);
    }
}

// Has no end of its own; it goes away only when it is stopped, and the guard then records that its
// frame was really freed.
Routine Forever(CallLog& log, std::string name) {
    FrameGuard guard{log, name};
    for (;;) {
        co_await NextFrame();
        log.Add(name);
    }
}

Routine ThrowAfter(CallLog& log, double seconds) {
    co_await Seconds(seconds);
    log.Add("thrower resumed");
    throw std::runtime_error("routine step failed");
}

Routine ThrowAtOnce() {
    throw std::runtime_error("first step failed");
    // Not reached, but it makes this function a coroutine. Without it the exception would leave
    // the call itself, before StartRoutine had anything to run.
    co_return;
}

// The child is created by the caller but its body does not run until the co_await, so "parent
// begin" is logged before anything from the child. It is moved because the parent takes over the
// child's frame.
Routine AwaitChild(CallLog& log, Routine child) {
    log.Add("parent begin");
    co_await std::move(child);
    log.Add("parent end");
}

// Waits on a routine that was started on its own and keeps running by itself, unlike the child
// that AwaitChild takes over.
Routine AwaitHandle(CallLog& log, RoutineHandle target) {
    log.Add("waiter begin");
    co_await target;
    log.Add("waiter end");
}

// The guard is a local, so "child freed" follows "child end" when it finishes normally and stands
// alone when it is stopped while waiting.
Routine ChildWaiting(CallLog& log, double seconds) {
    FrameGuard guard{log, "child"};
    log.Add("child begin");
    co_await Seconds(seconds);
    log.Add("child end");
}

class RoutineTest : public WorldTest {
protected:
    // Exists before the test body starts. In log messages it appears as OwnerObject:Probe.
    Probe& owner = AddProbe("Owner");
};

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutineUpToTheFirstWait) {
    RoutineHandle handle = owner.StartRoutine(WaitSeconds(log, 1.0, "r"));
    EXPECT_TRUE(log.Has("r begin"));
    EXPECT_FALSE(log.Has("r end"));
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_EQ(world.Routines().RunningCount(), 1u);
}

TEST_F(RoutineTest, RoutineThatNeverWaitsHasFinishedWhenStartReturns) {
    RoutineHandle handle = owner.StartRoutine(Mark(log, "r"));
    EXPECT_TRUE(log.Has("r"));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

// One wait and the length of each frame, with the frame that must end it: the first whose summed
// time reaches the wait, and at least frame 1. For 0.4 and 1.0 the sums are 0.4, 0.8 and 1.2, so
// frame 3.
struct SecondsCase {
    const char* name;
    double delta;
    double wait;
    uint64_t resumeFrame;
};

class SecondsWait : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

// Started before the first frame; each frame lasts `delta`.
TEST_P(SecondsWait, ResumesInTheFirstFrameInWhichTheWaitHasPassed) {
    const SecondsCase& c = GetParam();
    owner.StartRoutine(WaitSeconds(log, c.wait, "r"));
    // Goes three frames past the expected one, so that a second resume would show up in the count
    // below.
    for (uint64_t frame = 1; frame <= c.resumeFrame + 3; ++frame) {
        Step(c.delta);
        if (frame < c.resumeFrame) {
            ASSERT_FALSE(log.Has("r end")) << "resumed early, in frame " << frame;
        }
    }
    EXPECT_EQ(log.FrameOf("r end"), c.resumeFrame);
    EXPECT_EQ(log.Count("r end"), 1);
}

// Zero, negative and NaN waits must all end in frame 1. NaN compares false with any number, so a
// bare test for enough elapsed time would hold such a routine for ever. The function at the end
// turns the case names into test names, which must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Waits, SecondsWait,
    ::testing::Values(
        SecondsCase{"Deltas04Wait1", 0.4, 1.0, 3}, SecondsCase{"TenFramesOfOneTenth", 0.1, 1.0, 10},
        SecondsCase{"SixtyFps", 1.0 / 60.0, 1.0, 60},
        // 0.7 rounds below 0.7 as a float; two such frames must still end a wait of 1.4.
        SecondsCase{"RoundedDeltaSumsJustShort", 0.7, 1.4, 2},
        SecondsCase{"OneLongFrameEndsALongerWaitThanDelta", 5.0, 1.0, 1},
        SecondsCase{"ZeroWaitsOneFrame", 0.5, 0.0, 1},
        SecondsCase{"NegativeWaitsOneFrame", 0.5, -3.0, 1},
        SecondsCase{"NotANumberWaitsOneFrame", 0.5, std::numeric_limits<double>::quiet_NaN(), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, WaitStartedDuringAFrameCountsFromThatFrame) {
    // Started in frame 2's update (time 0.8): 1 s has passed at 1.8, in frame 5.
    owner.onUpdate = [&] {
        // The condition holds in one frame only, so the update starts a single routine. Counting
        // from frame 1 would end the wait in frame 4, and counting from frame 3 would end it in
        // frame 6.
        if (world.Clock().FrameCount() == 2) owner.StartRoutine(WaitSeconds(log, 1.0, "r"));
    };
    StepFrames(8, 0.4);
    EXPECT_EQ(log.FrameOf("r begin"), 2u);
    EXPECT_EQ(log.FrameOf("r end"), 5u);
}

// Code that loops on a zero wait relies on this: if it resumed within the same frame, the loop
// would never give the frame back.
TEST_F(RoutineTest, ZeroSecondsNeverResumesInsideTheStartingCallOrTheSameFrame) {
    owner.onUpdate = [&] {
        if (world.Clock().FrameCount() == 3) owner.StartRoutine(WaitSeconds(log, 0.0, "r"));
    };
    // Two frames pass with nothing started; the third starts the routine in its update and the
    // fourth resumes it.
    StepFrames(2);
    EXPECT_FALSE(log.Has("r begin"));
    Step();
    EXPECT_TRUE(log.Has("r begin"));
    EXPECT_FALSE(log.Has("r end")) << "a wait of 0 resumed in the frame it was started in";
    Step();
    EXPECT_EQ(log.FrameOf("r end"), 4u);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    owner.StartRoutine(EveryFrame(log, "tick", 3));
    // The first step ran up to the wait and stopped there.
    EXPECT_FALSE(log.Has("tick"));
    // Two frames more than the routine needs, to show that it stays silent once it has ended.
    StepFrames(5);
    std::vector<uint64_t> frames;
    for (auto& c : log.Calls())
        if (c.text == "tick") frames.push_back(c.frame);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, NextFrameStartedFromARoutineResumeWaitsForTheFollowingFrame) {
    // A routine resumed in frame 1 starts another that waits one frame: frame 2, not frame 1.
    Probe& other = AddProbe("Other");
    struct Starter {
        // Keep this a static function. Its parameters, references included, are stored in the
        // coroutine frame, whereas the captures of a lambda live in the lambda object and may be
        // gone when the routine resumes.
        static Routine Run(CallLog& log, Probe& other) {
            co_await NextFrame();
            // Starts the inner routine while the world is resuming the waits of frame 1. Its own
            // wait must not be picked up by that same pass.
            other.StartRoutine(EveryFrame(log, "inner", 1));
        }
    };
    owner.StartRoutine(Starter::Run(log, other));
    StepFrames(3);
    EXPECT_EQ(log.FrameOf("inner"), 2u);
}

TEST_F(RoutineTest, AwaitingARoutineResumesInTheFrameItEnds) {
    owner.StartRoutine(AwaitChild(log, ChildWaiting(log, 1.0)));
    EXPECT_EQ(log.TakeMarks(), (std::vector<std::string>{"parent begin", "child begin"}));
    // The time is now 0.8, still short of the child's 1.0, so neither routine may move.
    StepDeltas({0.4, 0.4});
    EXPECT_TRUE(log.TakeMarks().empty());
    Step(0.4);
    // The order matters: the child's frame is freed, with its locals, before the parent goes on in
    // the same frame, so the parent may rely on the child's cleanup being done.
    EXPECT_EQ(log.TakeMarks(),
              (std::vector<std::string>{"child end", "child freed", "parent end"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, AwaitingARoutineThatEndsInItsFirstStepContinuesAtOnce) {
    RoutineHandle handle = owner.StartRoutine(AwaitChild(log, Mark(log, "child")));
    // The whole chain runs inside StartRoutine, since nothing in it waits for a frame.
    EXPECT_EQ(log.TakeMarks(), (std::vector<std::string>{"parent begin", "child", "parent end"}));
    EXPECT_FALSE(handle.IsRunning());
    // Further frames must add nothing: a parent queued a second time by the child's end would show
    // up here.
    StepFrames(3);
    EXPECT_TRUE(log.TakeMarks().empty());
}

// A child that ends at once must leave the parent able to wait again: the later NextFrame has to
// suspend it as usual and resume it once.
TEST_F(RoutineTest, AwaitingARoutineThatEndsInItsFirstStepThenWaitingAgain) {
    struct Twice {
        static Routine Run(CallLog& log) {
            co_await Mark(log, "first");
            log.Add("between");
            co_await NextFrame();
            log.Add("after frame");
        }
    };
    owner.StartRoutine(Twice::Run(log));
    EXPECT_EQ(log.TakeMarks(), (std::vector<std::string>{"first", "between"}));
    StepFrames(3);
    EXPECT_EQ(log.TakeMarks(), (std::vector<std::string>{"after frame"}));
}

TEST_F(RoutineTest, AwaitingAHandleResumesOnceThatRoutineHasEnded) {
    Probe& other = AddProbe("Other");
    RoutineHandle target = other.StartRoutine(WaitSeconds(log, 1.0, "target"));
    owner.StartRoutine(AwaitHandle(log, target));
    StepDeltas({0.5, 0.5});
    EXPECT_TRUE(log.Has("target end"));
    // Gives the waiter time to run, because the test allows it to resume in the frame the target
    // ends or in a later one.
    StepFrames(2);
    EXPECT_EQ(log.Count("waiter end"), 1);
    EXPECT_GE(log.FrameOf("waiter end"), log.FrameOf("target end"));
}

// Waiting on a finished routine must not suspend, as no later end would come to wake the waiter.
TEST_F(RoutineTest, AwaitingAHandleThatAlreadyEndedContinuesAtOnce) {
    RoutineHandle done = owner.StartRoutine(Mark(log, "done"));
    owner.StartRoutine(AwaitHandle(log, done));
    EXPECT_TRUE(log.Has("waiter end"));
}

TEST_F(RoutineTest, StopAllRoutinesStopsTheRoutinesTheyWaitOn) {
    owner.StartRoutine(AwaitChild(log, ChildWaiting(log, 1.0)));
    owner.StartRoutine(Forever(log, "loop"));
    Step();
    owner.StopAllRoutines();
    // Checked before another step: outside a routine's own step, stopping frees the frames within
    // the call. The child goes with the parent that waits on it.
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    EXPECT_TRUE(log.Has("child freed"));
    EXPECT_TRUE(log.Has("loop freed"));
    StepFrames(120);
    EXPECT_FALSE(log.Has("child end"));
    EXPECT_FALSE(log.Has("parent end"));
    // The one entry is from the frame before the stop; the steps since have added none.
    EXPECT_EQ(log.Count("loop"), 1);
}

TEST_F(RoutineTest, StopAllRoutinesLeavesOtherComponentsRoutinesRunning) {
    Probe& other = AddProbe("Other");
    other.StartRoutine(EveryFrame(log, "other", 3));
    owner.StartRoutine(Forever(log, "mine"));
    owner.StopAllRoutines();
    StepFrames(3);
    // Routines belong to the component that started them, so stopping Owner's leaves those of
    // Other alone.
    EXPECT_EQ(log.Count("other"), 3);
    EXPECT_FALSE(log.Has("mine"));
}

TEST_F(RoutineTest, StopAllRoutinesFromInsideAStepEndsItAtItsNextWait) {
    struct SelfStop {
        static Routine Run(CallLog& log, Probe& owner) {
            co_await NextFrame();
            // The routine stops itself while its code is running. Its frame cannot be freed under
            // it, so the step carries on to the next co_await and the routine ends there.
            owner.StopAllRoutines();
            log.Add("rest of step");
            co_await NextFrame();
            log.Add("never");
        }
    };
    owner.StartRoutine(SelfStop::Run(log, owner));
    StepFrames(3);
    EXPECT_TRUE(log.Has("rest of step"));
    EXPECT_FALSE(log.Has("never"));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

// Each way the owner's object can go away ends its routines without a word in the log.
struct EndCase {
    const char* name;
    // Receives the object that carries the routines, a child of the level's root, so a case can
    // act on it, its parent or its world.
    std::function<void(RoutineTest&, Engine::SceneObject& object)> end;
};

class RoutineEnds : public RoutineTest, public ::testing::WithParamInterface<EndCase> {
protected:
    ProbeLevels levels{log};
};

TEST_P(RoutineEnds, SilentlyWithTheOwnersObject) {
    world.SetLevelSource(&levels);
    ASSERT_EQ(world.LoadLevelNow("First"), "");
    Engine::SceneObject& parent = *world.Find("FirstRoot");
    // Placed under the level's root so that the object has an ancestor to deactivate and goes away
    // when the level is replaced.
    Engine::SceneObject& object = world.CreateObject("Child", &parent);
    Probe& probe = AddProbe(object, "Child");
    probe.StartRoutine(Forever(log, "loop"));
    // Adds a routine that is itself waiting on another, so that both the parent and its child have
    // to be released.
    probe.StartRoutine(AwaitChild(log, ChildWaiting(log, 10.0)));
    Step();
    ASSERT_EQ(log.Count("loop"), 1);

    GetParam().end(*this, object);
    Step();
    // 60 frames of 0.5 s make 30 s, well past the child's wait of 10 s: had it survived, "child
    // end" would be in the log.
    StepFrames(60, 0.5);
    // Destruction and level replacement take effect at the end of the frame; deactivation at once.
    std::string name = GetParam().name;
    // The first step after a destroy or level load still resumes the loop, giving 2 entries in
    // all. A deactivated object gets no more, so its count stays at 1.
    int lastFrameTicks = name == "Destroyed" || name == "LevelReplaced" ? 1 : 0;
    EXPECT_EQ(log.Count("loop"), 1 + lastFrameTicks);
    EXPECT_FALSE(log.Has("child end"));
    EXPECT_TRUE(log.Has("loop freed"));
    EXPECT_TRUE(log.Has("child freed"));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    EXPECT_TRUE(Logged(LogLevel::Error).empty());
    EXPECT_TRUE(Logged(LogLevel::Exception).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Owner, RoutineEnds,
    ::testing::Values(
        EndCase{"Deactivated", [](RoutineTest&, Engine::SceneObject& o) { o.SetActive(false); }},
        EndCase{"AncestorDeactivated",
                [](RoutineTest&, Engine::SceneObject& o) { o.Parent()->SetActive(false); }},
        EndCase{"Destroyed", [](RoutineTest&, Engine::SceneObject& o) { o.GetWorld().Destroy(o); }},
        EndCase{"LevelReplaced",
                [](RoutineTest&, Engine::SceneObject& o) { o.GetWorld().LoadLevel("Second"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, ReactivatingTheObjectDoesNotReviveStoppedRoutines) {
    owner.StartRoutine(Forever(log, "loop"));
    // Deactivation ends the routine for good rather than pausing it, so the object has to start a
    // new one after it comes back.
    owner.GetSceneObject().SetActive(false);
    owner.GetSceneObject().SetActive(true);
    StepFrames(3);
    EXPECT_FALSE(log.Has("loop"));
}

TEST_F(RoutineTest, DisablingTheComponentAloneDoesNotStopItsRoutines) {
    owner.StartRoutine(WaitSeconds(log, 1.0, "r"));
    owner.SetEnabled(false);
    // Ten frames of 0.1 s add up to the wait of 1 s, so it must end in frame 10 as if the
    // component were enabled.
    StepFrames(10, 0.1);
    EXPECT_EQ(log.FrameOf("r end"), 10u);
    // Shows that the component really was disabled, as its update did not run either.
    EXPECT_FALSE(log.Has("Owner.OnUpdate"));
    // And a disabled component may start new ones.
    EXPECT_TRUE(owner.StartRoutine(EveryFrame(log, "tick", 1)).IsRunning());
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine) {
    owner.GetSceneObject().SetActive(false);
    RoutineHandle handle = owner.StartRoutine(Mark(log, "r"));
    // The caller still gets a handle, one that reports no running routine. The body is not
    // entered, not even up to its first wait.
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_FALSE(log.Has("r"));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "routine not started"));
}

TEST_F(RoutineTest, FailureInAStepEndsThatRoutineOnlyAndIsLoggedWithTheComponent) {
    owner.StartRoutine(ThrowAfter(log, 0.5));
    owner.StartRoutine(EveryFrame(log, "sibling", 5));
    Probe& other = AddProbe("Other");
    other.StartRoutine(EveryFrame(log, "other", 5));
    // At 0.25 s a frame the thrower resumes and fails in frame 2, leaving three more frames in
    // which its neighbours have to keep running.
    StepFrames(5, 0.25);
    EXPECT_EQ(log.Count("thrower resumed"), 1);
    EXPECT_EQ(log.Count("sibling"), 5);
    EXPECT_EQ(log.Count("other"), 5);
    // Exactly one entry, which names the object and the component that started the routine.
    EXPECT_EQ(Logged(LogLevel::Exception),
              (std::vector<std::string>{"routine step failed (OwnerObject:Probe)"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, FailureInTheFirstStepIsLoggedAndStartRoutineReturns) {
    // The exception is caught and logged inside StartRoutine, so the calling code goes on with a
    // handle that has already ended.
    RoutineHandle handle = owner.StartRoutine(ThrowAtOnce());
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(Logged(LogLevel::Exception),
              (std::vector<std::string>{"first step failed (OwnerObject:Probe)"}));
}

TEST_F(RoutineTest, FailureInAnAwaitedRoutineEndsItAndTheAwaiterGoesOn) {
    owner.StartRoutine(AwaitChild(log, ThrowAfter(log, 0.1)));
    StepFrames(2, 0.1);
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "routine step failed"));
    // The awaiter is not told of the failure: the exception stops at the child and co_await
    // returns as for a normal end. A parent that depends on the child's result has to check it by
    // other means.
    EXPECT_TRUE(log.Has("parent end"));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, SecondCallWhileTheFirstRunsGivesTwoRoutines) {
    RoutineHandle first = owner.StartRoutine(WaitSeconds(log, 1.0, "r"));
    Step(0.5);
    // Started at 0.5 s. The first wait ends at 1.0 s in frame 2 and this one at 1.5 s in frame 3:
    // a second start neither restarts nor replaces the first.
    RoutineHandle second = owner.StartRoutine(WaitSeconds(log, 1.0, "r"));
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(second.IsRunning());
    EXPECT_EQ(world.Routines().RunningCount(), 2u);
    StepFrames(3, 0.5);
    std::vector<uint64_t> ends;
    for (auto& c : log.Calls())
        if (c.text == "r end") ends.push_back(c.frame);
    EXPECT_EQ(ends, (std::vector<uint64_t>{2, 3}));
}

TEST_F(RoutineTest, TimeScaleZeroHoldsASecondsWaitButNotANextFrameWait) {
    owner.StartRoutine(WaitSeconds(log, 0.5, "timed"));
    owner.StartRoutine(EveryFrame(log, "frame", 100));
    // Frames still go by at scale 0 but scaled time stands still, so frame waits go on while timed
    // waits hold.
    world.Clock().SetTimeScale(0.0f);
    StepFrames(50, 0.1);
    EXPECT_FALSE(log.Has("timed end"));
    EXPECT_EQ(log.Count("frame"), 50);
    world.Clock().SetTimeScale(0.5f);
    StepFrames(9, 0.1);  // 0.45 s of scaled time
    EXPECT_FALSE(log.Has("timed end"));
    Step(0.1);
    // 50 frames added nothing, and ten more at half speed add 0.05 s each, which makes 0.5 s in
    // frame 60.
    EXPECT_EQ(log.FrameOf("timed end"), 60u);
}

TEST_F(RoutineTest, HandleOfAnEndedRoutineStaysEndedWhenItsSlotIsReused) {
    RoutineHandle old = owner.StartRoutine(EveryFrame(log, "old", 1));
    StepFrames(2);
    ASSERT_FALSE(old.IsRunning());
    RoutineHandle fresh = owner.StartRoutine(Forever(log, "fresh"));
    EXPECT_TRUE(fresh.IsRunning());
    // A new routine may take over the place of the ended one. The old handle must not answer for
    // it, or code holding it would think its own routine was running again.
    EXPECT_FALSE(old.IsRunning());
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnerInAStepEndsAtTheEndOfTheFrame) {
    struct Suicide {
        static Routine Run(CallLog& log, Probe& owner) {
            co_await NextFrame();
            // Destruction waits for the end of the frame, so the routine may finish this step and
            // still use its references. It must not get another one.
            owner.GetWorld().Destroy(owner.GetSceneObject());
            log.Add("destroy requested");
            co_await NextFrame();
            log.Add("never");
        }
    };
    owner.StartRoutine(Suicide::Run(log, owner));
    StepFrames(3);
    EXPECT_TRUE(log.Has("destroy requested"));
    EXPECT_FALSE(log.Has("never"));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, ManyRoutinesStartingAndEndingInOneFrameKeepStartOrder) {
    // Ending routines free slots that later starts reuse, within the same resume pass.
    Probe& other = AddProbe("Other");
    struct Chain {
        static Routine Run(CallLog& log, Probe& other, int i) {
            co_await NextFrame();
            log.Add("end " + std::to_string(i));
            // Started on another component while the pass of frame 1 is still running, just as
            // this routine is about to end.
            other.StartRoutine(EveryFrame(log, "next " + std::to_string(i), 1));
        }
    };
    for (int i = 0; i < 4; ++i) owner.StartRoutine(Chain::Run(log, other, i));
    // Drops what was logged during setup, so that the comparison below begins with the first
    // frame.
    log.Take();
    StepFrames(3);
    std::vector<std::string> routineCalls;
    // Component callbacks are logged with a dot, as in Owner.OnUpdate, while the routines here log
    // plain words. The dot sorts them out, and the frame number is put in front to check frame and
    // order together.
    for (auto& c : log.Calls())
        if (c.text.find('.') == std::string::npos)
            routineCalls.push_back(std::to_string(c.frame) + " " + c.text);
    EXPECT_EQ(routineCalls,
              (std::vector<std::string>{"1 end 0", "1 end 1", "1 end 2", "1 end 3", "2 next 0",
                                        "2 next 1", "2 next 2", "2 next 3"}));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

// Cleanup written as a local's destructor runs when a stopped routine's frame is freed; it may
// itself start and stop routines.
struct OnExit {
    std::function<void()> action;
    // Runs as a destructor, so an exception from the action, or from an empty function, would end
    // the program. A copy of this struct would run the action a second time.
    ~OnExit() { action(); }
};

Routine WithCleanup(CallLog& log, std::function<void()> cleanup) {
    // Set up in the first step, so the cleanup is in place as soon as StartRoutine returns. The
    // function is moved into the frame, but whatever it refers to must still exist when the
    // routine is stopped.
    OnExit onExit{std::move(cleanup)};
    for (;;) {
        co_await NextFrame();
        log.Add("working");
    }
}

TEST_F(RoutineTest, CleanupInAStoppedRoutineMayStartAndStopRoutines) {
    Probe& other = AddProbe("Other");
    Probe& third = AddProbe("Third");
    for (int i = 0; i < 8; ++i) third.StartRoutine(Forever(log, "third"));
    // 16 routines whose cleanups start 4 others each add 64 routines while the stop is still under
    // way.
    for (int i = 0; i < 16; ++i) {
        owner.StartRoutine(WithCleanup(log, [&] {
            // Enough starts to grow the running list while it is being swept.
            for (int j = 0; j < 4; ++j) other.StartRoutine(EveryFrame(log, "fade", 1));
            // The first cleanup stops the eight routines of Third; the other fifteen find none
            // left, which must do no harm.
            third.StopAllRoutines();
        }));
    }
    Step();
    owner.StopAllRoutines();
    // 16 x 4 = 64 fades remain, and nothing of Owner or Third: routines started during the sweep
    // are neither lost nor swept away with the old ones.
    EXPECT_EQ(world.Routines().RunningCount(), 64u);
    StepFrames(2);
    EXPECT_EQ(log.Count("fade"), 64);
    // One entry from each of the eight, logged in the single step before the stop.
    EXPECT_EQ(log.Count("third"), 8);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesOfAnObjectKeptAcrossLevelLoadsGoOn) {
    ProbeLevels levels{log};
    world.SetLevelSource(&levels);
    // Set before the first load, so that the owner survives both that one and the change to
    // Second.
    owner.GetSceneObject().KeepOnLevelLoad();
    ASSERT_EQ(world.LoadLevelNow("First"), "");
    owner.StartRoutine(EveryFrame(log, "tick", 3));
    // Only asks for the load, which takes effect at the end of the next frame. The routine ticks
    // once before the change and has to tick twice after it.
    world.LoadLevel("Second");
    StepFrames(3);
    EXPECT_EQ(world.ActiveLevelName(), "Second");
    EXPECT_EQ(log.Count("tick"), 3);
}

}  // namespace
}  // namespace EngineTest
