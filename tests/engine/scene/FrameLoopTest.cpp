// The frame as World::Step runs it: phase order, update order, when new components start, when
// destruction lands, and that a failure in one component's step leaves the others alone.

#include <functional>
#include <map>
#include <stdexcept>

#include "tests/engine/scene/WorldFixture.h"

namespace EngineTest {
namespace {

using Engine::LogLevel;
using Strings = std::vector<std::string>;

// Waits before it logs, so starting it adds nothing to the log and each later resumption adds one
// "routine". It never ends by itself; it runs until its owner or the world stops it, and the log
// it holds by reference must live that long.
Engine::Routine TickEveryFrame(CallLog& log) {
    for (;;) {
        co_await Engine::NextFrame();
        log.Add("routine");
    }
}

class FrameLoopTest : public WorldTest {
protected:
    // Writes the system phases into the same log as the probes, which is what lets a test compare
    // the order of both. It takes effect only in tests that add it to the world; the others see
    // component calls alone.
    PhaseRecorder phases{log};
};

// OnStart follows creation order, so p3000 starts first, while OnUpdate and OnLateUpdate follow
// the update order, so p3000 comes last. The routine resumes between the system's AfterUpdate and
// the first late update. The second frame is the same without the starts.
TEST_F(FrameLoopTest, OneFrameRunsEveryPhaseInOrder) {
    // Created out of order; each order runs after the lower ones, creation order within one.
    Probe& late3000 = AddProbe("p3000", 3000);
    AddProbe("a0", 0);
    AddProbe("p2000", 2000);
    AddProbe("p1000", 1000);
    AddProbe("b0", 0);
    late3000.StartRoutine(TickEveryFrame(log));
    world.AddSystem(&phases);
    // Take empties the log, so the OnCreate and OnEnable calls made while building do not show up
    // in the comparison below.
    log.Take();

    Step();
    EXPECT_EQ(log.Take(), (Strings{"system.BeginFrame",
                                   "p3000.OnStart",
                                   "a0.OnStart",
                                   "p2000.OnStart",
                                   "p1000.OnStart",
                                   "b0.OnStart",
                                   "a0.OnUpdate",
                                   "b0.OnUpdate",
                                   "p1000.OnUpdate",
                                   "p2000.OnUpdate",
                                   "p3000.OnUpdate",
                                   "system.AfterUpdate",
                                   "routine",
                                   "a0.OnLateUpdate",
                                   "b0.OnLateUpdate",
                                   "p1000.OnLateUpdate",
                                   "p2000.OnLateUpdate",
                                   "p3000.OnLateUpdate",
                                   "system.AfterLateUpdate",
                                   "system.EndFrame"}));
    Step();
    EXPECT_EQ(
        log.Take(),
        (Strings{"system.BeginFrame", "a0.OnUpdate", "b0.OnUpdate", "p1000.OnUpdate",
                 "p2000.OnUpdate", "p3000.OnUpdate", "system.AfterUpdate", "routine",
                 "a0.OnLateUpdate", "b0.OnLateUpdate", "p1000.OnLateUpdate", "p2000.OnLateUpdate",
                 "p3000.OnLateUpdate", "system.AfterLateUpdate", "system.EndFrame"}));
}

TEST_F(FrameLoopTest, ComponentAddedDuringAnUpdateStartsInTheNextFrame) {
    Probe& spawner = AddProbe("spawner");
    Probe* added = nullptr;
    // The hook runs every frame; the pointer check lets only the first run add a component, so the
    // second frame shows the settled order.
    spawner.onUpdate = [&] {
        if (!added) added = &AddProbe(spawner.GetSceneObject(), "added", -5);
    };
    Step();
    Strings frame1 = log.Take();
    // OnCreate and OnEnable run at once, inside the spawner's update. The new component gets
    // neither a start nor a late update in this frame, although the late phase was still to come.
    EXPECT_EQ(frame1, (Strings{"spawner.OnCreate", "spawner.OnEnable", "spawner.OnStart",
                               "spawner.OnUpdate", "added.OnCreate", "added.OnEnable",
                               "spawner.OnLateUpdate"}));
    Step();
    // Its lower update order puts it first from now on.
    EXPECT_EQ(log.Take(), (Strings{"added.OnStart", "added.OnUpdate", "spawner.OnUpdate",
                                   "added.OnLateUpdate", "spawner.OnLateUpdate"}));
}

TEST_F(FrameLoopTest, ComponentAddedInOnStartStartsNextFrame) {
    Probe& first = AddProbe("first");
    // The new component is added while starts are being handed out, and must not be picked up by
    // that same round. Its start and first update both fall in frame 2.
    first.onStart = [&] { AddProbe(first.GetSceneObject(), "second"); };
    Step();
    EXPECT_FALSE(log.Has("second.OnStart"));
    EXPECT_FALSE(log.Has("second.OnUpdate"));
    Step();
    EXPECT_EQ(log.FrameOf("second.OnStart"), 2u);
    EXPECT_EQ(log.FrameOf("second.OnUpdate"), 2u);
}

// Frames 1 and 2 pass while the probe is off, so the start waits for frame 3 and comes just before
// that frame's update. Switching off and on again before frames 4 and 5 brings no second start,
// which leaves three updates in all.
TEST_F(FrameLoopTest, OnStartComesOnceAndBeforeTheFirstUpdateEvenAfterBeingDisabledFirst) {
    Probe& p = AddProbe("p");
    p.SetEnabled(false);
    StepFrames(2);
    EXPECT_FALSE(log.Has("p.OnStart"));
    p.SetEnabled(true);
    Step();
    p.SetEnabled(false);
    p.SetEnabled(true);
    StepFrames(2);
    EXPECT_EQ(log.Count("p.OnStart"), 1);
    EXPECT_EQ(log.FrameOf("p.OnStart"), 3u);
    EXPECT_EQ(log.FrameOf("p.OnUpdate"), 3u);
    EXPECT_EQ(log.Count("p.OnUpdate"), 3);
}

TEST_F(FrameLoopTest, DisabledComponentIsNotStepped) {
    Probe& p = AddProbe("p");
    Step();
    // OnDisable comes once for the switch, not once for each of the three frames spent disabled.
    p.SetEnabled(false);
    StepFrames(3);
    EXPECT_EQ(log.Count("p.OnUpdate"), 1);
    EXPECT_EQ(log.Count("p.OnLateUpdate"), 1);
    EXPECT_EQ(log.Count("p.OnDisable"), 1);
}

TEST_F(FrameLoopTest, DestructionLandsAtTheEndOfTheFrame) {
    world.AddSystem(&phases);
    Probe& victim = AddProbe("victim");
    Probe& killer = AddProbe("killer");
    // These references do not keep their targets alive; they are taken before the destruction so
    // that the test can ask afterwards whether the targets are gone.
    Engine::Ref<Engine::SceneObject> victimObject = victim.GetSceneObject().GetRef();
    Engine::Ref<Probe> victimRef = victim.GetRefAs<Probe>();
    Step();
    // Starts false and is set only inside the killer's hook, so the test also fails if that hook
    // never runs.
    bool validDuringFrame = false;
    killer.onUpdate = [&] {
        world.Destroy(victim.GetSceneObject());
        validDuringFrame = victimRef.IsValid() && victimObject.IsValid();
    };
    // Combined with the earlier answer, so the victim has to be valid both right after the destroy
    // call and in the late update.
    killer.onLateUpdate = [&] { validDuringFrame = validDuringFrame && victimRef.IsValid(); };
    log.Take();
    Step();
    EXPECT_TRUE(validDuringFrame);
    // The victim updated before the destroy call and still gets its late update this frame.
    EXPECT_EQ(log.Take(), (Strings{"system.BeginFrame", "victim.OnUpdate", "killer.OnUpdate",
                                   "system.AfterUpdate", "victim.OnLateUpdate",
                                   "killer.OnLateUpdate", "system.AfterLateUpdate",
                                   "victim.OnDisable", "victim.OnDestroy", "system.EndFrame"}));
    // Once the frame is over the reference reports itself invalid and Get gives null, so code that
    // may hold a dead reference can test it without a failure.
    EXPECT_FALSE(victimRef.IsValid());
    EXPECT_FALSE(victimObject.IsValid());
    EXPECT_EQ(victimRef.Get(), nullptr);
    EXPECT_EQ(world.Find("victimObject"), nullptr);
    // The hook uses the victim directly, which no longer exists, so it has to go before the next
    // step. The late hook may stay because it only asks the reference.
    killer.onUpdate = nullptr;
    Step();
    // The log was emptied by the comparison above, so this looks at the last frame alone.
    EXPECT_FALSE(log.Has("victim.OnUpdate"));
}

TEST_F(FrameLoopTest, DestroyingAnObjectTakesItsChildrenAlong) {
    Engine::SceneObject& parent = world.CreateObject("Parent");
    Engine::SceneObject& child = world.CreateObject("Child", &parent);
    AddProbe(parent, "parent");
    AddProbe(child, "child");
    Engine::Ref<Engine::SceneObject> childRef = child.GetRef();
    Step();
    world.Destroy(parent);
    Step();
    EXPECT_FALSE(childRef.IsValid());
    EXPECT_TRUE(log.Has("child.OnDestroy"));
    // A generous bound against hooks being repeated without end. Two probes over two frames need
    // about 18 calls: create, enable, start, two updates, two late updates, disable and destroy
    // for each.
    EXPECT_LT(log.Calls().size(), 100u);
    EXPECT_TRUE(world.Roots().empty());
}

// The destroyed component still steps in the frame that removes it, so it has two updates, in
// frames 1 and 2, against three for its sibling.
TEST_F(FrameLoopTest, DestroyingOneComponentLeavesItsObjectAndSiblings) {
    Engine::SceneObject& object = world.CreateObject("Object");
    Probe& doomed = AddProbe(object, "doomed");
    AddProbe(object, "sibling");
    Engine::Ref<Probe> doomedRef = doomed.GetRefAs<Probe>();
    Step();
    world.Destroy(doomed);
    world.Destroy(doomed);  // twice in one frame is once
    Step();
    EXPECT_FALSE(doomedRef.IsValid());
    EXPECT_EQ(log.Count("doomed.OnDestroy"), 1);
    ASSERT_EQ(object.Components().size(), 1u);
    Step();
    EXPECT_EQ(log.Count("sibling.OnUpdate"), 3);
    EXPECT_EQ(log.Count("doomed.OnUpdate"), 2);
}

TEST_F(FrameLoopTest, OnDestroyMayDestroyMoreInTheSameFrame) {
    Probe& first = AddProbe("first");
    Probe& second = AddProbe("second");
    Engine::Ref<Probe> secondRef = second.GetRefAs<Probe>();
    // This runs while the end of the frame is already destroying things. The object it adds must
    // be handled in the same pass, so that pass has to go on until nothing is waiting.
    first.onDestroy = [&] { world.Destroy(second.GetSceneObject()); };
    Step();
    world.Destroy(first.GetSceneObject());
    Step();
    EXPECT_TRUE(log.Has("second.OnDestroy"));
    EXPECT_FALSE(secondRef.IsValid());
}

TEST_F(FrameLoopTest, ComponentAddedAndDestroyedInTheSameFrameNeverStarts) {
    Probe& spawner = AddProbe("spawner");
    spawner.onUpdate = [&] {
        // The clock already counts the running frame, so the first update reads 1. Without the
        // check a new component would be made and destroyed in each of the three frames.
        if (world.Clock().FrameCount() == 1)
            world.Destroy(AddProbe(spawner.GetSceneObject(), "brief"));
    };
    StepFrames(3);
    EXPECT_EQ(log.FrameOf("brief.OnCreate"), 1u);
    EXPECT_EQ(log.FrameOf("brief.OnDestroy"), 1u);
    EXPECT_FALSE(log.Has("brief.OnStart"));
    EXPECT_FALSE(log.Has("brief.OnUpdate"));
    // Only the spawner's own probe remains on the object.
    EXPECT_EQ(spawner.GetSceneObject().Components().size(), 1u);
}

// What one component's step changes for the others in the same frame: a component switched on
// later in the order steps in this frame, one earlier waits for the next; one switched off, or
// whose object is switched off, does not step again; destruction lands at the end of the frame.
// Probes a, b and c (and groups "early" and "late" of twelve each, before a and after c) have all
// started; "off" ones are switched off before the frame.
struct MidFrameCase {
    // Becomes part of the test's name, so it must be unique in the list and made of letters and
    // digits.
    const char* name;
    // Read one character at a time: E and L switch off the whole early or late group, and other
    // characters must be the name of a probe in the map. For example "EL" switches off both
    // groups.
    const char* off;    // probes or group switched off before the frame, "" for none
    bool inLateUpdate;  // b acts in its OnLateUpdate rather than its OnUpdate
    // Gets the single probes by name and the world, through which a case reaches the groups by
    // object name.
    std::function<void(std::map<std::string, Probe*>&, Engine::World&)> act;
    Strings updates, lateUpdates;  // who stepped in that frame, in order; groups by count
};

class MidFrame : public FrameLoopTest, public ::testing::WithParamInterface<MidFrameCase> {};

// Runs one frame to get every start out of the way, switches off what the case asks for, arms
// probe b with the case's action, then runs the frame under test and compares who stepped in each
// phase.
TEST_P(MidFrame, ChangesMadeInAStepFollowTheOrder) {
    const MidFrameCase& param = GetParam();
    std::map<std::string, Probe*> p;
    Engine::SceneObject& early = world.CreateObject("early");
    // Twelve probes on each side of a, b and c make a change to a group move many entries at once,
    // before or after the one that is stepping.
    for (int i = 0; i < 12; ++i) AddProbe(early, "early");
    for (const char* name : {"a", "b", "c"}) p[name] = &AddProbe(name);
    Engine::SceneObject& late = world.CreateObject("late");
    for (int i = 0; i < 12; ++i) AddProbe(late, "late");
    Step();
    for (char name : std::string(param.off)) {
        if (name == 'E')
            early.SetActive(false);
        else if (name == 'L')
            late.SetActive(false);
        else
            p[std::string(1, name)]->SetEnabled(false);
    }
    (param.inLateUpdate ? p["b"]->onLateUpdate : p["b"]->onUpdate) = [&] { param.act(p, world); };
    // Drops the calls of the first frame and the OnDisable calls from the switching off, leaving
    // only the frame under test.
    log.Take();
    Step();
    // Reduces the log to the names that got one hook. Twelve "early.OnUpdate" entries in a row
    // become one "early", while single-letter names are never merged, so a probe that stepped
    // twice in a row would show up twice.
    auto stepped = [&](const char* hook) {
        Strings names;
        for (const Call& call : log.Calls()) {
            const std::size_t dot = call.text.find('.');
            // An entry without a dot is compared whole, since npos + 1 wraps to 0, and so does not
            // match a hook name.
            if (call.text.substr(dot + 1) != hook) continue;
            const std::string name = call.text.substr(0, dot);
            // A group's twelve calls come one after another: counted as one entry.
            if (names.empty() || names.back() != name || name.size() == 1) names.push_back(name);
        }
        return names;
    };
    EXPECT_EQ(stepped("OnUpdate"), param.updates);
    EXPECT_EQ(stepped("OnLateUpdate"), param.lateUpdates);
}

using Probes = std::map<std::string, Probe*>;
// The two lists of a case show where the change took hold. With a switched off from b's update, a
// has already updated and loses only its late update; with a switched on there, its turn to update
// has passed and it joins in the late phase. A change to c, which comes after b, counts in both
// phases. When b acts in its late update, the update list is always that of the state before the
// change.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidFrame,
    ::testing::Values(MidFrameCase{"OffLaterInTheOrder",
                                   "",
                                   false,
                                   [](Probes& p, auto&) { p["c"]->SetEnabled(false); },
                                   {"early", "a", "b", "late"},
                                   {"early", "a", "b", "late"}},
                      MidFrameCase{"OffAlreadyStepped",
                                   "",
                                   false,
                                   [](Probes& p, auto&) { p["a"]->SetEnabled(false); },
                                   {"early", "a", "b", "c", "late"},
                                   {"early", "b", "c", "late"}},
                      MidFrameCase{"OnLaterInTheOrder",
                                   "c",
                                   false,
                                   [](Probes& p, auto&) { p["c"]->SetEnabled(true); },
                                   {"early", "a", "b", "c", "late"},
                                   {"early", "a", "b", "c", "late"}},
                      MidFrameCase{"OnEarlierInTheOrder",
                                   "a",
                                   false,
                                   [](Probes& p, auto&) { p["a"]->SetEnabled(true); },
                                   {"early", "b", "c", "late"},
                                   {"early", "a", "b", "c", "late"}},
                      MidFrameCase{"ItselfOffAndOnAgain",
                                   "",
                                   false,
                                   [](Probes& p, auto&) {
                                       // The probe leaves and rejoins the order during its own
                                       // call. It must not update a second time in this frame, and
                                       // it still gets its late update.
                                       p["b"]->SetEnabled(false);
                                       p["b"]->SetEnabled(true);
                                   },
                                   {"early", "a", "b", "c", "late"},
                                   {"early", "a", "b", "c", "late"}},
                      MidFrameCase{"ItselfOff",
                                   "",
                                   false,
                                   [](Probes& p, auto&) { p["b"]->SetEnabled(false); },
                                   {"early", "a", "b", "c", "late"},
                                   {"early", "a", "c", "late"}},
                      MidFrameCase{
                          "ObjectOfALaterOneOff",
                          "",
                          false,
                          [](Probes& p, auto&) { p["c"]->GetSceneObject().SetActive(false); },
                          {"early", "a", "b", "late"},
                          {"early", "a", "b", "late"}},
                      MidFrameCase{"DestroyedStepsToTheEndOfTheFrame",
                                   "",
                                   false,
                                   [](Probes& p, Engine::World& w) { w.Destroy(*p["c"]); },
                                   {"early", "a", "b", "c", "late"},
                                   {"early", "a", "b", "c", "late"}},
                      MidFrameCase{"ManyOnLaterAndEarlierInTheOrder",
                                   "EL",
                                   false,
                                   [](Probes&, Engine::World& w) {
                                       // Find has to return objects that are switched off, as both
                                       // groups are at this point. Twelve probes then join ahead
                                       // of b and twelve behind it: the early ones wait for the
                                       // late phase, and b and c must neither be skipped nor
                                       // stepped twice.
                                       w.Find("early")->SetActive(true);
                                       w.Find("late")->SetActive(true);
                                   },
                                   {"a", "b", "c", "late"},
                                   {"early", "a", "b", "c", "late"}},
                      MidFrameCase{"ManyOffLaterAndEarlierInTheOrder",
                                   "",
                                   false,
                                   [](Probes&, Engine::World& w) {
                                       // The early group has already updated, so it stays in the
                                       // update list and is missing only from the late one. Taking
                                       // twelve entries out ahead of b must not make the loop pass
                                       // over c.
                                       w.Find("early")->SetActive(false);
                                       w.Find("late")->SetActive(false);
                                   },
                                   {"early", "a", "b", "c"},
                                   {"a", "b", "c"}},
                      MidFrameCase{"OffLaterInTheLateOrder",
                                   "",
                                   true,
                                   [](Probes& p, auto&) { p["c"]->SetEnabled(false); },
                                   {"early", "a", "b", "c", "late"},
                                   {"early", "a", "b", "late"}},
                      MidFrameCase{"OnEarlierInTheLateOrder",
                                   "a",
                                   true,
                                   [](Probes& p, auto&) { p["a"]->SetEnabled(true); },
                                   {"early", "b", "c", "late"},
                                   {"early", "b", "c", "late"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, FailingUpdateIsLoggedAndTheNextComponentStillRuns) {
    Probe& bad = AddProbe("bad");
    AddProbe("good");
    // Thrown in both frames, so two log entries are expected. The failure ends this one call: the
    // same probe still gets its late update and is updated again in the next frame.
    bad.onUpdate = [] { throw std::runtime_error("update failed"); };
    StepFrames(2);
    EXPECT_EQ(log.Count("good.OnUpdate"), 2);
    EXPECT_EQ(log.Count("bad.OnLateUpdate"), 2);
    // The text in brackets is the object's name and the component's type, which tells a reader of
    // the log where the failure came from.
    EXPECT_EQ(Logged(LogLevel::Exception),
              (Strings{"update failed (badObject:Probe)", "update failed (badObject:Probe)"}));
}

// A failure in any hook is logged with the component and leaves the others alone.
struct HookCase {
    // Also compared with "OnUpdate" in the test, because that hook fails once in every frame.
    const char* name;
    // Gives back the probe's own hook by reference, so the test can assign a throwing function to
    // it.
    std::function<std::function<void()>&(Probe&)> hook;
};

class FailingHook : public FrameLoopTest, public ::testing::WithParamInterface<HookCase> {};

// Arms one hook with a throwing function, brings the object to life and runs two frames. The
// failing probe is added before the other one, so the second probe has to get through each phase
// after the failure.
TEST_P(FailingHook, IsLoggedWithTheComponentAndOthersGoOn) {
    // The object is built inactive so that OnCreate can be armed before it runs.
    Engine::SceneObject& object = world.CreateObject("Object");
    object.SetActive(false);
    Probe& bad = AddProbe(object, "bad");
    AddProbe(object, "after");
    GetParam().hook(bad) = [] { throw std::runtime_error("hook failed"); };
    // The hook under test must be set before this line, as going active is what lets the postponed
    // OnCreate run.
    object.SetActive(true);
    StepFrames(2);
    // Two frames give two failures for the update hook, while the create, enable and start hooks
    // run once each.
    EXPECT_EQ(Logged(LogLevel::Exception).size(),
              std::string(GetParam().name) == "OnUpdate" ? 2u : 1u);
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "hook failed"));
    EXPECT_EQ(capture->entries.front().contextPath, "Object:Probe");
    EXPECT_EQ(log.Count("after.OnUpdate"), 2);
    // The failing component keeps stepping: the failure ended that call only.
    EXPECT_EQ(log.Count("bad.OnLateUpdate"), 2);
}

INSTANTIATE_TEST_SUITE_P(Hooks, FailingHook,
                         ::testing::Values(HookCase{"OnCreate", [](Probe& p) -> auto& { return p.onCreate;
}  // namespace
}  // namespace EngineTest
, HookCase{"OnEnable", [](Probe& p) -> auto& {return p.onEnable;
}
}
, HookCase{"OnStart", [](Probe& p) -> auto& {return p.onStart;
}
}
, HookCase{"OnUpdate", [](Probe& p) -> auto& {return p.onUpdate;
}
}),
                         [](const auto& info) {
    return std::string(info.param.name); });

// Frame 1 runs with a live target. The destroy call then lands at the end of frame 2, so the
// reference still works in that frame's update and fails only in frames 3 and 4: two failures out
// of four updates.
TEST_F(FrameLoopTest, UsingAMissingReferenceIsLoggedAsAMissingReferenceAndTheLoopGoesOn) {
    Probe& holder = AddProbe("holder");
    Probe& target = AddProbe("target");
    AddProbe("after");
    Engine::Ref<Probe> ref = target.GetRefAs<Probe>();
    // Using the arrow on a dead reference raises an exception that the frame loop logs, unlike
    // Get, which gives null. The target is already enabled, so the call changes nothing while it
    // is alive.
    holder.onUpdate = [&] { ref->SetEnabled(true); };
    Step();
    EXPECT_TRUE(Logged(LogLevel::Exception).empty());
    world.Destroy(target.GetSceneObject());
    StepFrames(3);
    EXPECT_EQ(Logged(LogLevel::Exception).size(), 2u);
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "missing reference"));
    EXPECT_EQ(capture->entries.back().contextPath, "holderObject:Probe");
    EXPECT_EQ(log.Count("after.OnUpdate"), 4);
}

TEST_F(FrameLoopTest, FailingSystemDoesNotStopTheFrame) {
    struct Failing : Engine::WorldSystem {
        void AfterUpdate(Engine::World&) override { throw std::runtime_error("system failed"); }
    } failing;
    world.AddSystem(&failing);
    AddProbe("p");
    Step();
    EXPECT_TRUE(log.Has("p.OnLateUpdate"));
    EXPECT_TRUE(capture->Contains(LogLevel::Exception, "system failed"));
    // The system is a local of this test and the world belongs to the fixture, so it has to be
    // taken out before it goes out of scope.
    world.RemoveSystem(&failing);
}

// A load asked for inside a step is held back until the frame is over, so the old level's
// components finish their phases. The new level's probe then starts in frame 2.
TEST_F(FrameLoopTest, LevelReplacedFromAnUpdateLandsAtTheEndOfTheFrame) {
    ProbeLevels levels{log};
    world.SetLevelSource(&levels);
    // An empty string means the level loaded; otherwise the text tells what went wrong.
    ASSERT_EQ(world.LoadLevelNow("First"), "");
    Probe& first = *world.FindComponent<Probe>();
    // Marked to survive the change of level. The "after" object below has no such mark and goes
    // with the first level, though it was made by hand and not by the level source.
    AddProbe("kept").GetSceneObject().KeepOnLevelLoad();
    first.onUpdate = [&] { world.LoadLevelNow("Second"); };
    AddProbe("after");
    Step();
    EXPECT_EQ(world.ActiveLevelName(), "Second");
    EXPECT_TRUE(log.Has("after.OnLateUpdate"));
    EXPECT_TRUE(log.Has("First.OnDestroy"));
    EXPECT_EQ(world.Find("FirstRoot"), nullptr);
    EXPECT_NE(world.Find("SecondRoot"), nullptr);
    EXPECT_NE(world.Find("keptObject"), nullptr);
    EXPECT_EQ(world.Find("afterObject"), nullptr);
    Step();
    EXPECT_EQ(log.FrameOf("Second.OnStart"), 2u);
}

// The bad level is reported both in the returned text, which names the file, the object and the
// field, and in the log as an error. The first level must still be whole afterwards, so a load may
// not take it down before the new one is known to be good.
TEST_F(FrameLoopTest, FailedLevelLoadKeepsTheRunningLevel) {
    ProbeLevels levels{log};
    world.SetLevelSource(&levels);
    ASSERT_EQ(world.LoadLevelNow("First"), "");
    EXPECT_EQ(world.LoadLevelNow("Broken"),
              "Broken.json: object \"A\": field \"_x\": not a number");
    EXPECT_EQ(world.ActiveLevelName(), "First");
    EXPECT_NE(world.Find("FirstRoot"), nullptr);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "Broken.json"));
}

TEST_F(FrameLoopTest, RoutineStartedInOnDestroyDoesNotOutliveItsComponent) {
    Probe& p = AddProbe("p");
    // The routine starts when its owner is already being destroyed, so ending the owner's routines
    // just once before OnDestroy would miss it.
    p.onDestroy = [&] { p.StartRoutine(TickEveryFrame(log)); };
    Step();
    world.Destroy(p.GetSceneObject());
    Step();
    EXPECT_TRUE(log.Has("p.OnDestroy"));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    // A routine that had survived would log in these frames, as it logs each time it resumes.
    StepFrames(2);
    EXPECT_FALSE(log.Has("routine"));
}

TEST_F(FrameLoopTest, LevelLoadRequestedWhileALevelIsBeingReplacedWaitsForTheNextFrame) {
    ProbeLevels levels{log};
    world.SetLevelSource(&levels);
    ASSERT_EQ(world.LoadLevelNow("First"), "");
    // This asks for a third level from inside the removal of the first, while the second is on its
    // way in. The running replacement has to finish first, so the new request is kept for later.
    world.FindComponent<Probe>()->onDestroy = [&] { world.LoadLevelNow("Third"); };
    // Called outside a step, so the level is replaced at once and is active when the call returns.
    EXPECT_EQ(world.LoadLevelNow("Second"), "");
    EXPECT_EQ(world.ActiveLevelName(), "Second");
    // The nested request must not start a second removal of the level that is already going.
    EXPECT_EQ(log.Count("First.OnDestroy"), 1);
    Step();
    EXPECT_EQ(world.ActiveLevelName(), "Third");
    // Only the root of the third level is left, so the second was cleared away completely.
    EXPECT_EQ(world.Roots().size(), 1u);
}

// The list of systems changes while it is being walked. In a plain walk by index, removing entry 0
// moves the recorder from 1 to 0 and puts the replacement at 1, so the walk would go on to the
// replacement and the recorder would miss its BeginFrame. Three calls in three frames show that it
// does not.
TEST_F(FrameLoopTest, SystemRemovingItselfMidPhaseDoesNotMakeOthersMissThePhase) {
    struct OneShot : Engine::WorldSystem {
        int calls = 0;
        void BeginFrame(Engine::World& w) override {
            ++calls;
            w.RemoveSystem(this);
            w.AddSystem(&replacement);
        }
        // Has no hooks of its own; it only takes up a place in the list of systems.
        Engine::WorldSystem replacement;
    } oneShot;
    world.AddSystem(&oneShot);
    world.AddSystem(&phases);
    StepFrames(3);
    EXPECT_EQ(oneShot.calls, 1);
    EXPECT_EQ(log.Count("system.BeginFrame"), 3);
    EXPECT_EQ(log.Count("system.EndFrame"), 3);
    EXPECT_EQ(world.FindSystem<OneShot>(), nullptr);
}

// The listener adds eight more to the list it is being called from. That growth can move the
// stored functions, so the caller must not depend on the running one staying where it is.
TEST_F(FrameLoopTest, LevelListenerMayAddAnotherListener) {
    ProbeLevels levels{log};
    world.SetLevelSource(&levels);
    int added = 0;
    world.levelLoaded.push_back([&](const std::string& name) {
        log.Add("loaded " + name);
        for (int i = 0; i < 8; ++i)
            world.levelLoaded.push_back([&](const std::string&) { ++added; });
    });
    ASSERT_EQ(world.LoadLevelNow("First"), "");
    EXPECT_TRUE(log.Has("loaded First"));
    // The new listeners are called for this same load, once each.
    EXPECT_EQ(added, 8);
}

}  // namespace
}  // namespace EngineTest
