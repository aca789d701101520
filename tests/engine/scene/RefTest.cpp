// Checked references: a missing target reads as missing and using it raises MissingReferenceError.

#include <string>
#include <vector>

#include "tests/engine/scene/WorldFixture.h"

namespace EngineTest {
namespace {

// Shares only the Component base with Probe, so casting a Probe's reference to it has to fail.
class Other : public Engine::Component {};

TEST_F(WorldTest, EmptyReferenceReadsAsMissingAndThrowsWhenUsed) {
    Engine::Ref<Probe> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_TRUE(empty == nullptr);
    // Get, the bool test and the comparison only look at the reference. The arrow, the star and
    // Checked need a live target, so they throw instead of handing out null.
    EXPECT_THROW(empty->SetEnabled(false), Engine::MissingReferenceError);
    EXPECT_THROW(*empty, Engine::MissingReferenceError);
    EXPECT_THROW(empty.Checked(), Engine::MissingReferenceError);
}

TEST_F(WorldTest, ReferenceToALiveComponentComparesAndCasts) {
    Probe& probe = AddProbe("p");
    Engine::Ref<Engine::Component> base = probe.GetRef();
    Engine::Ref<Probe> typed = Engine::RefCast<Probe>(base);
    EXPECT_EQ(typed.Get(), &probe);
    EXPECT_TRUE(typed == base);
    EXPECT_TRUE(typed == &probe);
    // The target is alive here, so the missing result comes from the failed cast and not from a
    // lost target.
    EXPECT_FALSE(Engine::RefCast<Other>(base));
    // Both probes are live and of the same type, so only the identity of the target can make them
    // differ.
    EXPECT_FALSE(typed == Engine::Ref<Probe>(AddProbe("q").GetRefAs<Probe>()));
}

TEST_F(WorldTest, ReferenceToADestroyedComponentThrowsAfterItsFrame) {
    Probe& probe = AddProbe("p");
    Engine::Ref<Probe> ref = probe.GetRefAs<Probe>();
    Engine::Ref<Probe> other = ref;
    world.Destroy(probe);
    // Destroy does not take the probe away at once: it stays usable until the next Step.
    EXPECT_NO_THROW(ref->ProbeName());
    Step();
    EXPECT_THROW(ref->ProbeName(), Engine::MissingReferenceError);
    EXPECT_FALSE(other);
    EXPECT_TRUE(ref == other);
    EXPECT_TRUE(ref == nullptr);
}

// What a component's destructor sees of references to itself and its siblings.
class Witness : public Engine::Component {
public:
    // The vector is held by reference and written from the destructor, so it must outlive the
    // component.
    explicit Witness(std::vector<std::string>& seen) : _seen(seen) {}
    ~Witness() override {
        // The destructor's body runs before the members are destroyed, so both references can
        // still be asked here.
        _seen.push_back(std::string(self ? "self present" : "self missing") + ", " +
                        (object ? "object present" : "object missing"));
    }
    Engine::Ref<Witness> self;
    Engine::Ref<Engine::SceneObject> object;

private:
    std::vector<std::string>& _seen;
};

TEST_F(WorldTest, ReferencesReadAsMissingBeforeTheirTargetsAreTakenApart) {
    // Both ways a component is freed: with its object, or on its own.
    std::vector<std::string> seen;
    for (bool alone : {false, true}) {
        Engine::SceneObject& object = world.CreateObject("o");
        auto& witness = object.AddComponent<Witness>(seen);
        witness.self = witness.GetRefAs<Witness>();
        witness.object = object.GetRef();
        if (alone) {
            world.Destroy(witness);
            // Written after Destroy but before Step, so its place ahead of the second witness's
            // line shows that the destructor waits for Step.
            seen.emplace_back("alone:");
        } else {
            world.Destroy(object);
        }
        Step();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"self missing, object missing",
                                              "alone:", "self missing, object present"}));
}

TEST(Ref, AReferenceOutlivingItsWorldOrAReusedSlotStaysMissing) {
    Engine::Ref<Engine::SceneObject> kept;
    {
        Engine::World world;
        kept = world.CreateObject("gone").GetRef();
        EXPECT_TRUE(kept);
    }
    EXPECT_FALSE(kept);
    // New objects take the slots freed before them; the old references still read as missing.
    Engine::World world;
    std::vector<Engine::Ref<Engine::SceneObject>> fresh;
    for (int i = 0; i < 100; ++i) fresh.push_back(world.CreateObject("new").GetRef());
    EXPECT_FALSE(kept);
    // Even if the new object sits in the same slot, a missing reference does not equal a live one.
    EXPECT_FALSE(kept == fresh.front());
    for (const auto& ref : fresh) EXPECT_TRUE(ref);
}

}  // namespace
}  // namespace EngineTest
