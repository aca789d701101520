// The fade a level ends with: from wherever the group stands when the fade begins to the authored
// alpha, after the delay, over the duration, on the scaled frame clock.

#include <gtest/gtest.h>

#include "engine/ui/FadeGroup.h"
#include "game/actions/FadeAction.h"
#include "tests/game/actions/ActionFixture.h"

namespace {

class FadeActionTest : public ActionTest::ActionFixture {
protected:
    void LoadFade(const std::string& fields) {
        Load(
            {R"({ "name": "Curtain", "components": [ { "type": "FadeGroup", "fields": { "_alpha": 0.2 } } ] })",
             R"({ "name": "Script", "components": [ { "type": "FadeAction", "fields": { "_group": "Curtain:FadeGroup", )" +
                 fields + " } } ] }"});
    }
    float Alpha() { return Get<Engine::FadeGroup>("Curtain").Alpha(); }
};

TEST_F(FadeActionTest, WaitsItsDelayThenRampsFromTheCurrentAlphaToTheTarget) {
    LoadFade(R"("_alpha": 1, "_delay": 0.5, "_duration": 1)");
    RunInNextFrame(Get<Game::FadeAction>("Script"));
    Steps(4);  // 0.4 s after the run: still waiting
    EXPECT_FLOAT_EQ(Alpha(), 0.2f);
    Steps(6);  // 0.5 s into the fade
    EXPECT_GT(Alpha(), 0.45f);
    EXPECT_LT(Alpha(), 0.75f);
    Steps(8);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "ends exactly on the target";
    Steps(5);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(FadeActionTest, NoDurationSetsTheTargetAtOnceAndAMissingGroupIsAnError) {
    LoadFade(R"("_alpha": 0, "_duration": 0)");
    RunInNextFrame(Get<Game::FadeAction>("Script"));
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);

    Load(
        {R"({ "name": "Script", "components": [ { "type": "FadeAction", "fields": { "_duration": 0 } } ] })"});
    RunInNextFrame(Get<Game::FadeAction>("Script"));
    EXPECT_EQ(ExceptionCount(), 1) << "the missing group is reported, not dereferenced";
}

}  // namespace
