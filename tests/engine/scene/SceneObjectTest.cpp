// Scene objects: activation reaching children's components, when OnCreate comes, reparenting
// with and without keeping the world pose, and the layer range.

#include <functional>
#include <stdexcept>

#include "engine/math/Math.h"
#include "tests/engine/scene/WorldFixture.h"

namespace EngineTest {
namespace {

using Strings = std::vector<std::string>;

// Compares each axis on its own, so a failure names the one that is off. The tolerance is
// absolute; angles in degrees run into the hundreds, where floats are coarser, so the Euler checks
// pass a wider one.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Never ends by itself, so something else has to stop it. It waits before its first entry, so
// nothing is logged until it is resumed after that wait. The name is taken by value and lives in
// the coroutine; the log is a reference and must outlast it.
Engine::Routine Forever(CallLog& log, std::string name) {
    for (;;) {
        co_await Engine::NextFrame();
        log.Add(name);
    }
}

// A chain of three, so that effects can be seen passing through a middle object. Members are
// initialised in the order declared, after the base's world, so each parent must stay above its
// child.
class SceneObjectTest : public WorldTest {
protected:
    Engine::SceneObject& parent = world.CreateObject("Parent");
    Engine::SceneObject& child = world.CreateObject("Child", &parent);
    Engine::SceneObject& grandchild = world.CreateObject("Grandchild", &child);
};

TEST_F(SceneObjectTest,
       DeactivatingAParentDisablesItsChildrensComponentsAndReactivatingEnablesThem) {
    AddProbe(parent, "parent");
    AddProbe(child, "child");
    AddProbe(grandchild, "grandchild");
    // Gets OnStart and the first updates over with; the Take after it empties the log, so that the
    // later lists hold only what the switching causes.
    Step();
    log.Take();

    parent.SetActive(false);
    EXPECT_EQ(log.Take(), (Strings{"parent.OnDisable", "child.OnDisable", "grandchild.OnDisable"}));
    // ActiveSelf is the child's own switch, which the parent does not touch; ActiveInHierarchy
    // also depends on the objects above it.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    StepFrames(2);
    EXPECT_TRUE(log.Take().empty()) << "an inactive object's components were stepped";

    parent.SetActive(true);
    EXPECT_EQ(log.Take(), (Strings{"parent.OnEnable", "child.OnEnable", "grandchild.OnEnable"}));
    Step();
    EXPECT_EQ(log.Count("child.OnUpdate"), 1);
    EXPECT_FALSE(log.Has("child.OnStart")) << "OnStart came twice";
}

TEST_F(SceneObjectTest, ChildSwitchedOffItselfStaysOffWhenItsParentComesBack) {
    AddProbe(child, "child");
    AddProbe(grandchild, "grandchild");
    child.SetActive(false);
    parent.SetActive(false);
    log.Take();
    parent.SetActive(true);
    // The child's own switch is still off, which holds back the grandchild below it too.
    EXPECT_TRUE(log.Take().empty());
    child.SetActive(true);
    EXPECT_EQ(log.Take(), (Strings{"child.OnEnable", "grandchild.OnEnable"}));
}

TEST_F(SceneObjectTest, DeactivatingAnAlreadyInactiveChildChangesNothingVisible) {
    AddProbe(child, "child");
    parent.SetActive(false);
    log.Take();
    // The child is already inactive through its parent, so no hook is due, but its own switch is
    // still recorded. Without that, the parent's return would log child.OnEnable.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(SceneObjectTest, OnCreateRunsOnceAndOnlyWhenTheObjectIsFirstActive) {
    parent.SetActive(false);
    AddProbe(grandchild, "late");
    EXPECT_TRUE(log.Take().empty()) << "OnCreate ran on an inactive object";
    StepFrames(2);
    EXPECT_TRUE(log.Take().empty());

    parent.SetActive(true);
    // Both hooks come from inside SetActive, with no Step between. OnStart waits for the next
    // Step, as the last check shows.
    EXPECT_EQ(log.Take(), (Strings{"late.OnCreate", "late.OnEnable"}));
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(log.Take(), (Strings{"late.OnDisable", "late.OnEnable"}));
    Step();
    EXPECT_EQ(log.Take(), (Strings{"late.OnStart", "late.OnUpdate", "late.OnLateUpdate"}));
}

TEST_F(SceneObjectTest, DisablingAComponentBeforeItsObjectIsActiveStillGivesOnCreateButNoEnable) {
    parent.SetActive(false);
    Probe& probe = AddProbe(child, "probe");
    probe.SetEnabled(false);
    parent.SetActive(true);
    // OnCreate follows the activity of the object alone, while OnEnable also needs the component
    // itself to be enabled.
    EXPECT_EQ(log.Take(), (Strings{"probe.OnCreate"}));
    EXPECT_FALSE(probe.IsActiveAndEnabled());
}

TEST_F(SceneObjectTest, DeactivationInsideOnCreateLeavesTheComponentDisabled) {
    parent.SetActive(false);
    Probe& probe = AddProbe(child, "probe");
    // Runs in the middle of the parent's activation. Once OnCreate returns the object is inactive
    // again, so OnEnable must not follow, and without an OnEnable there is no OnDisable to log
    // either.
    probe.onCreate = [&] { child.SetActive(false); };
    parent.SetActive(true);
    EXPECT_EQ(log.Take(), (Strings{"probe.OnCreate"}));
    Step();
    EXPECT_FALSE(log.Has("probe.OnStart"));
}

TEST_F(SceneObjectTest, ReparentingUnderAnInactiveObjectDisablesAndStopsRoutines) {
    Engine::SceneObject& mover = world.CreateObject("Mover");
    Probe& probe = AddProbe(mover, "mover");
    probe.StartRoutine(Forever(log, "tick"));
    parent.SetActive(false);
    log.Take();
    // The child is inactive only through its parent, so this shows that the whole chain above the
    // new place counts, not just the new parent's own switch.
    mover.SetParent(&child);
    EXPECT_EQ(log.Take(), (Strings{"mover.OnDisable"}));
    // The count covers the whole world, and this probe's routine was the only one started. It
    // drops to zero without a Step, so disabling stops routines at once.
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    mover.SetParent(nullptr);
    EXPECT_EQ(log.Take(), (Strings{"mover.OnEnable"}));
    // A bare name finds it, so it is a root again.
    EXPECT_EQ(world.Find("Mover"), &mover);
    EXPECT_EQ(child.Children().size(), 1u);  // only the grandchild
}

TEST_F(SceneObjectTest, CannotBeParentedUnderItselfOrItsOwnDescendant) {
    EXPECT_THROW(parent.SetParent(&grandchild), std::logic_error);
    EXPECT_THROW(parent.SetParent(&parent), std::logic_error);
    // The refused calls must leave the tree as it was, with every link of the chain in place.
    EXPECT_EQ(grandchild.Parent(), &child);
    EXPECT_EQ(world.Find("Parent/Child/Grandchild"), &grandchild);
}

TEST_F(SceneObjectTest, PathsAndLookupsFollowTheHierarchy) {
    EXPECT_EQ(grandchild.Path(), "Parent/Child/Grandchild");
    EXPECT_EQ(parent.FindByPath("Child/Grandchild"), &grandchild);
    EXPECT_EQ(world.Find("Parent/Nobody"), nullptr);
    // A component's path is its object's path, a colon and the type name; the probe's own name "p"
    // plays no part.
    EXPECT_EQ(AddProbe(grandchild, "p").Path(), "Parent/Child/Grandchild:Probe");
}

// The parent sits at (1, 2, 3), turned 90° about y (x -> -z, z -> x) and scaled (2, 3, 4).
class ReparentTest : public SceneObjectTest {
protected:
    // GoogleTest calls this after the fixture is constructed, so mover exists although it is
    // declared further down. Mover starts as a root, which makes its local position its world
    // position.
    void SetUp() override {
        parent.GetTransform().SetLocalPosition({1, 2, 3});
        parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
        parent.GetTransform().SetLocalScale({2, 3, 4});
        mover.GetTransform().SetLocalPosition({3, 5, 0});
    }
    Engine::SceneObject& mover = world.CreateObject("Mover");
};

TEST_F(ReparentTest, KeepingTheWorldPoseUnderATurnedScaledParent) {
    Engine::Transform& t = mover.GetTransform();
    // These are world points one unit along each axis, not directions: mover is unturned at (3, 5,
    // 0), so they are (4, 5, 0) and (3, 5, 1). They must come out the same after reparenting.
    glm::vec3 axisX = t.TransformPoint({1, 0, 0});
    glm::vec3 axisZ = t.TransformPoint({0, 0, 1});

    mover.SetParent(&parent);
    // (3,5,0) - (1,2,3) = (2,3,-3); turned back: (3,3,2); unscaled: (1.5, 1, 0.5).
    ExpectNear(t.LocalPosition(), {1.5f, 1.0f, 0.5f});
    // Mover is unturned in the world, so its local turn undoes the parent's 90: -90, which is read
    // back as 270.
    ExpectNear(t.LocalEulerAngles(), {0, 270, 0}, 1e-3f);
    // The parent's x scale lands on the child's z and its z scale on the child's x.
    ExpectNear(t.LocalScale(), {0.25f, 1.0f / 3.0f, 0.5f});
    ExpectNear(t.Position(), {3, 5, 0});
    ExpectNear(t.LossyScale(), {1, 1, 1});
    ExpectNear(t.Forward(), {0, 0, 1});
    ExpectNear(t.TransformPoint({1, 0, 0}), axisX);
    ExpectNear(t.TransformPoint({0, 0, 1}), axisZ);

    // The world pose is kept on the way out too. A root's local pose is its world pose, so the
    // starting numbers must return.
    mover.SetParent(nullptr);
    ExpectNear(t.LocalPosition(), {3, 5, 0});
    ExpectNear(t.LocalScale(), {1, 1, 1});
    ExpectNear(t.LocalEulerAngles(), {0, 0, 0}, 1e-3f);
}

TEST_F(ReparentTest, WithoutKeepingTheWorldPoseTheLocalPoseStays) {
    // With false the local numbers stay, and the world pose changes by the parent's turn, scale
    // and position.
    mover.SetParent(&parent, false);
    Engine::Transform& t = mover.GetTransform();
    ExpectNear(t.LocalPosition(), {3, 5, 0});
    // Scaled (6, 15, 0), turned (0, 15, -6), moved by (1, 2, 3).
    ExpectNear(t.Position(), {1, 17, -3});
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.LossyScale(), {2, 3, 4});
}

TEST_F(ReparentTest, MovingBetweenUniformlyScaledParentsKeepsTheWholeWorldPose) {
    // Any turn survives under a uniform scale; only a non-uniform one can shear a turned child.
    Engine::SceneObject& other = world.CreateObject("Other");
    other.GetTransform().SetLocalPosition({-4, 0, 1});
    other.GetTransform().SetLocalEulerAngles({30, -45, 10});
    other.GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    Engine::SceneObject& third = world.CreateObject("Third", &other);
    third.GetTransform().SetLocalEulerAngles({-70, 5, 120});
    third.GetTransform().SetLocalScale({3, 3, 3});
    mover.GetTransform().SetLocalEulerAngles({10, 20, 30});
    Engine::Transform& t = mover.GetTransform();
    // Taken while mover is still a root; every later pose is held against these.
    glm::vec3 position = t.Position();
    glm::vec3 forward = t.Forward(), up = t.Up();

    mover.SetParent(&other);
    // The parent's scale is 0.5, so a world scale of 1 needs 1 / 0.5 = 2.
    ExpectNear(t.LocalScale(), {2, 2, 2});
    mover.SetParent(&third);
    // The scales up the chain multiply to 0.5 * 3 = 1.5, so the local scale becomes 1 / 1.5 = 2/3.
    ExpectNear(t.LocalScale(), {2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f});
    ExpectNear(t.Position(), position);
    ExpectNear(t.Forward(), forward);
    ExpectNear(t.Up(), up);
    ExpectNear(t.LossyScale(), {1, 1, 1});
    mover.SetParent(nullptr);
    ExpectNear(t.LocalScale(), {1, 1, 1});
    ExpectNear(t.LocalPosition(), position);
}

struct LayerCase {
    int layer;
    bool accepted;
};

class LayerTest : public WorldTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, OnlyLayersZeroToThirtyOneAreAccepted) {
    Engine::SceneObject& object = world.CreateObject("Thing");
    // A valid layer set first, so that a refused one can be shown to leave it in place.
    object.SetLayer(7);
    if (GetParam().accepted) {
        object.SetLayer(GetParam().layer);
        EXPECT_EQ(object.Layer(), GetParam().layer);
    } else {
        // Caught by hand because the message is checked as well: it must name both the object and
        // the refused layer. An exception of another type escapes and fails the test.
        try {
            object.SetLayer(GetParam().layer);
            ADD_FAILURE() << "layer " << GetParam().layer << " was accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find("Thing"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::to_string(GetParam().layer)),
                      std::string::npos);
        }
        EXPECT_EQ(object.Layer(), 7);
    }
}

// Both ends of the range, the nearest value outside each end, and one far above.
INSTANTIATE_TEST_SUITE_P(Layers, LayerTest,
                         ::testing::Values(LayerCase{0, true}, LayerCase{31, true},
                                           LayerCase{-1, false}, LayerCase{32, false},
                                           LayerCase{128, false}));

// What a search of the world finds can change only when the scene version does.
struct Scene {
    // The fixture's members are protected and the cases are plain lambdas outside it, so the
    // objects are handed to them through this.
    Engine::World& world;
    Engine::SceneObject &parent, &child, &grandchild;
};
// The name also becomes the suffix of the test's name, so it must be unique and made of letters,
// digits or underscores only.
struct VersionCase {
    const char* name;
    std::function<void(Scene&)> change;
    bool changes;
};

class SceneVersion : public SceneObjectTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SceneVersion, MovesWithWhatASearchCouldFind) {
    // Settles the fixture's own objects before the version is read. The Step after the change lets
    // delayed work such as Destroy take effect; in the unchanged cases it also shows that stepping
    // alone does not move the version.
    Step();
    const uint64_t before = world.SceneVersion();
    Scene scene{world, parent, child, grandchild};
    GetParam().change(scene);
    Step();
    EXPECT_EQ(world.SceneVersion() != before, GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SceneVersion,
    ::testing::Values(
        VersionCase{"Nothing", [](Scene&) {}, false},
        VersionCase{"Moved",
                    [](Scene& s) {
                        s.child.GetTransform().SetPosition({1, 0, 0});
                    },
                    false},
        VersionCase{"Created", [](Scene& s) { s.world.CreateObject("New"); }, true},
        VersionCase{"ComponentAdded",
                    [](Scene& s) { s.grandchild.AddComponent<Engine::Component>(); }, true},
        VersionCase{"SwitchedOff", [](Scene& s) { s.child.SetActive(false); }, true},
        VersionCase{"Reparented", [](Scene& s) { s.grandchild.SetParent(&s.parent); }, true},
        VersionCase{"Destroyed", [](Scene& s) { s.world.Destroy(s.grandchild); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace EngineTest
