// Checked references: a missing target reads as missing and using it raises MissingReferenceError.

#include "tests/engine/scene/WorldFixture.h"

namespace EngineTest {
namespace {

// A component type unrelated to Probe, for a cast that has to fail.
class Other : public Engine::Component {};

TEST_F(WorldTest, EmptyReferenceReadsAsMissingAndThrowsWhenUsed) {
    Engine::Ref<Probe> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_TRUE(empty == nullptr);
    // Arrow, star and Checked all throw on a missing target, whereas Get and the comparisons above
    // only report it.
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
    // A cast to the wrong type yields an empty reference and does not throw.
    EXPECT_FALSE(Engine::RefCast<Other>(base));
    EXPECT_FALSE(typed == Engine::Ref<Probe>(AddProbe("q").GetRefAs<Probe>()));
}

TEST_F(WorldTest, ReferenceToADestroyedComponentThrowsAfterItsFrame) {
    Probe& probe = AddProbe("p");
    Engine::Ref<Probe> ref = probe.GetRefAs<Probe>();
    Engine::Ref<Probe> other = ref;
    world.Destroy(probe);
    // The destruction waits for the end of the frame, so the target can still be used here.
    EXPECT_NO_THROW(ref->ProbeName());
    Step();
    EXPECT_THROW(ref->ProbeName(), Engine::MissingReferenceError);
    EXPECT_FALSE(other);
    // Two references to the same dead component equal each other as well as null.
    EXPECT_TRUE(ref == other);
    EXPECT_TRUE(ref == nullptr);
}

}  // namespace
}  // namespace EngineTest
