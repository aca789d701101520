/*
 * Runs the face, shake and picture traps frame by frame and checks what a player would see and
 * hear: the wall's shader value, the heartbeat and the scream. LoadTrap builds the level and hands
 * both walls one material before the first frame; moving the crate into the volume then sets the
 * trap off. That move steps a frame itself, so what is read next already belongs to the moment of
 * entry, and times count from there. A second fixture checks the errors for levels whose trap
 * references are wrong or unset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderProperty.h"
#include "game/death/HeartBeat.h"
#include "game/interaction/TriggerSignal.h"
#include "game/scares/FaceTrap.h"
#include "game/scares/PictureTrap.h"
#include "game/scares/ShakeTrap.h"
#include "tests/engine/level/UnsetFields.h"
#include "tests/game/actions/ActionFixture.h"

namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<float>;

// Frames of 0.25 s, so that every authored time ends on a frame exactly.
constexpr double Frame = 0.25;

// A trap level: the trap on Trap with its scream, a trigger volume, the wall it animates and a
// neighbour wall that shares the wall's material, a crate that enters the volume, a heartbeat
// that stays raised for 0.5 s per raise, and an inactive girl.
class TrapsTest : public ActionTest::ActionFixture {
protected:
    TrapsTest() {
        WriteClip("scream", 0.3);
        WriteClip("beat", 0.5);
        world.AddSystem(&physics);
    }
    // The physics member is destroyed before the inherited world, so it must be taken out of it
    // here.
    ~TrapsTest() override { world.RemoveSystem(&physics); }

    // `fields` are the trap's own; the references are added here.
    void LoadTrap(const std::string& type, const std::string& rendererField,
                  const std::string& fields, const std::string& property) {
        // The girl is added for the picture trap alone, since a field the component doesn't have
        // would fail the load. The text brings its own leading comma, so `fields` must be
        // non-empty and must not end in one.
        std::string extra = type == "PictureTrap" ? R"(, "GirlFromPicture": "Girl")" : "";
        // Both ends of the heartbeat's duration range are 0.5 and its rise and fall take no time,
        // so a raise lasts equally long on every run and can be expected by frame.
        Load(
            {R"({ "name": "Heart", "components": [
                 { "type": "AudioSource", "fields": { "_clip": "sounds/beat.wav", "_loop": true, "_playOnAwake": true } },
                 { "type": "HeartBeat", "fields": { "HeartBeatSource": ".:AudioSource",
                   "VolumeRange": { "_min": 0.5, "_max": 1 }, "PitchRange": { "_min": 1, "_max": 2 },
                   "DurationRange": { "_min": 0.5, "_max": 0.5 }, "IncreaseTime": 0, "DecreaseTime": 0 } } ] })",
             R"({ "name": "Volume", "position": [0, 0, 5], "components": [
                 { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [2, 2, 2] } },
                 { "type": "TriggerSignal" } ] })",
             R"({ "name": "Crate", "position": [10, 0, 0], "components": [ { "type": "BoxCollider" } ] })",
             R"({ "name": "Wall", "components": [ { "type": "MeshRenderer" } ] })",
             R"({ "name": "Neighbour", "components": [ { "type": "MeshRenderer" } ] })",
             R"({ "name": "Girl", "active": false })",
             R"({ "name": "Trap", "components": [ { "type": "AudioSource", "fields": { "_clip": "sounds/scream.wav" } },
                 { "type": ")" +
                 type + R"(", "fields": { "TriggerEnterSignal": "Volume", ")" + rendererField +
                 R"(": "Wall", "ScreamSource": ".:AudioSource", )" + fields + extra + "} } ] }"});
        _property = Engine::ShaderProperty::Id(property);
        // Shared by both walls before the trap's first frame, when it takes its own instance.
        shared = std::make_shared<Engine::Material>("Plaster");
        // 0.5 is neither end of a trap's run from 0 to 1, so a wall not yet animated can be told
        // from one whose rise has just begun at 0.
        shared->SetFloat(_property, 0.5f);
        for (const char* wall : {"Wall", "Neighbour"})
            Get<Engine::MeshRenderer>(wall).SetSharedMaterial(shared);
        world.Step(Frame);
        // Forgets sounds from loading and the first frame, such as the heartbeat source that plays
        // on awake, so tests can compare the whole list.
        played.clear();
    }

    // Puts the crate inside the volume or back out, and steps the frame that notices.
    void Crate(bool inside) {
        Object("Crate").GetTransform().SetPosition(inside ? glm::vec3(0, 0, 5)
                                                          : glm::vec3(10, 0, 0));
        world.Step(Frame);
    }
    // An entry is noticed only when the crate comes from outside, so it is moved out first. This
    // takes two frames, the second being the entry.
    void Enter() {
        Crate(false);
        Crate(true);
    }

    float Value() { return Get<Engine::MeshRenderer>("Wall").GetMaterial()->GetFloat(_property); }
    bool Raised() { return Get<Game::EndGame::HeartBeat>("Heart").IsRaised(); }
    int Screams() {
        int count = 0;
        // Counts the scream's path only; other sounds, such as the heartbeat's, don't disturb it.
        for (const auto& clip : played) count += clip == "sounds/scream.wav";
        return count;
    }

    // What the frame just stepped shows: the value, with "!" while the heartbeat is raised.
    std::string Seen() {
        char text[32];
        // %g drops trailing zeros, and quarters are exact in a float, so values come out as "0.25"
        // or "1" and can be compared as text.
        std::snprintf(text, sizeof text, "%g%s", Value(), Raised() ? "!" : "");
        return text;
    }
    // This frame and the next `frames - 1`.
    std::vector<std::string> Watch(int frames) {
        // Begins with the frame already stepped, so Watch(14) steps 13 times and entry i is i *
        // 0.25 s after the entry.
        std::vector<std::string> seen{Seen()};
        for (int i = 1; i < frames; ++i) {
            world.Step(Frame);
            seen.push_back(Seen());
        }
        return seen;
    }

    // Compares pointers as well as the value: the neighbour must still hold the very same material
    // and the wall a different one.
    void ExpectSharedMaterialUntouched() {
        EXPECT_EQ(shared->GetFloat(_property), 0.5f) << "the shared material is never changed";
        EXPECT_EQ(Get<Engine::MeshRenderer>("Neighbour").SharedMaterial(), shared);
        EXPECT_NE(Get<Engine::MeshRenderer>("Wall").SharedMaterial(), shared)
            << "the wall has its own instance";
    }

    Engine::PhysicsWorld physics;
    std::shared_ptr<Engine::Material> shared;

private:
    int _property = 0;
};

// In frames: 2 of waiting, 4 of rising, 2 of holding and 4 of falling, 12 in all. Each time is a
// multiple of Frame, so the expected values are exact.
const char* const Times =
    R"("TimeBeforeShow": 0.5, "TimeToShow": 1, "Duration": 0.5, "TimeToHide": 1)";

TEST_F(TrapsTest, FaceAndShakeTrapsScreamAtTheEntryThenRiseHoldAndFallOnTheirOwnMaterial) {
    struct Case {
        const char* type;
        const char* rendererField;
        const char* property;
    } cases[] = {{"FaceTrap", "WallRenderer", "_Transition"}, {"ShakeTrap", "Renderer", "_Power"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        LoadTrap(c.type, c.rendererField, Times, c.property);
        Crate(true);
        // Checked before Watch steps on, so the scream must belong to the entry's own frame. In
        // the list below, entry 2 is the first value written, entry 6 reaches 1, entry 8 ends the
        // hold and entry 12 is back at 0.
        EXPECT_EQ(played, Strings{"sounds/scream.wav"}) << "the scream comes with the entry";
        // From the entry's frame: 0.5 s wait, 1 s rise, 0.5 s hold, 1 s fall, 3 s in all; the
        // heartbeat is raised when the rise begins and is back at rest after its 0.5 s hold.
        EXPECT_EQ(Watch(14), (Strings{"0.5", "0.5", "0!", "0.25!", "0.5!", "0.75", "1", "1", "1",
                                      "0.75", "0.5", "0.25", "0", "0"}));
        ExpectSharedMaterialUntouched();
        EXPECT_EQ(Get<Engine::MeshRenderer>("Neighbour")
                      .SharedMaterial()
                      ->GetFloat(Engine::ShaderProperty::Id(c.property)),
                  0.5f);
        EXPECT_EQ(Screams(), 1);
    }
}

TEST_F(TrapsTest, EveryEntryOfAFaceTrapScreamsAndRaisesTheHeartbeatAgainWhileTheFirstStillRuns) {
    LoadTrap("FaceTrap", "WallRenderer", Times, "_Transition");
    Crate(true);
    // Brings the time to 1.5 s, past the first raise, which began at 0.5 s. The two crate moves
    // add two frames, so the second entry falls at 2 s, just as the first hold ends.
    Steps(6, Frame);
    EXPECT_FALSE(Raised()) << "the first raise is over";
    Crate(false);
    Crate(true);  // 2 s after the first entry, the first face still up
    EXPECT_EQ(Screams(), 2);
    EXPECT_EQ(Value(), 1.0f);
    // Now at 2.5 s, where the second run's wait is over and its rise begins while the first run is
    // still falling.
    Steps(2, Frame);
    EXPECT_TRUE(Raised()) << "raised again after the second wait";
    // Now at 3.5 s. The first run ended at 3 s, so the 1 read here comes from the second alone,
    // whose rise lasted from 2.5 to 3.5 s.
    Steps(4, Frame);
    EXPECT_EQ(Value(), 1.0f) << "the second face is up on its own once the first has sunk";
    // Now at 6 s; the second run held until 4 s and had fallen by 5 s.
    Steps(10, Frame);
    EXPECT_EQ(Value(), 0.0f);
    EXPECT_EQ(Screams(), 2);
    ExpectSharedMaterialUntouched();
}

TEST_F(TrapsTest, WithNoTimesAFaceTrapGoesUpAndBackWithinAFewFrames) {
    LoadTrap("FaceTrap", "WallRenderer",
             R"("TimeBeforeShow": 0, "TimeToShow": 0, "Duration": 0, "TimeToHide": 0)",
             "_Transition");
    Crate(true);
    EXPECT_EQ(Screams(), 1);
    std::vector<std::string> seen = Watch(5);
    // The exact frame is left open. What matters is that the full value is seen at least once with
    // the heartbeat raised, so even a run without times isn't skipped.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "1!"), seen.end())
        << testing::PrintToString(seen);
    EXPECT_EQ(Value(), 0.0f) << testing::PrintToString(seen);
}

TEST_F(TrapsTest, APictureTrapScreamsAfterItsWaitRisesForGoodAndLetsTheGirlLooseOnce) {
    LoadTrap("PictureTrap", "Renderer",
             R"("TimeBeforeShow": 0.5, "TimeToShow": 1, "Duration": 9, "TimeToHide": 9)",
             "_Transition");
    Crate(true);
    EXPECT_EQ(Screams(), 0) << "no scream before the wait";
    // Already true on the entry's frame, half a second before the scream.
    EXPECT_TRUE(Get<Game::PictureTrap>("Trap").Activated());
    std::vector<bool> girl;
    std::vector<std::string> seen;
    std::vector<int> screams;
    // Each pass after the first advances exactly one frame: passes 1 and 2 do so through the
    // crate's moves, the later ones by stepping. Pass 0 reads the entry's frame, so index 2 is 0.5
    // s and index 6 is 1.5 s, the end of the rise.
    for (int frame = 0; frame < 8; ++frame) {
        if (frame == 1)
            Crate(false);  // and in again while the trap waits: nothing more
        else if (frame == 2)
            Crate(true);
        else if (frame > 0)
            world.Step(Frame);
        girl.push_back(Object("Girl").ActiveSelf());
        screams.push_back(Screams());
        seen.push_back(Seen());
    }
    EXPECT_EQ(seen, (Strings{"0.5", "0.5", "0!", "0.25!", "0.5!", "0.75", "1", "1"}));
    EXPECT_EQ(screams, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1}))
        << "the scream comes with the raise";
    EXPECT_EQ(girl, (std::vector<bool>{false, false, false, false, false, false, true, true}))
        << "let loose as the picture reaches 1";
    // The crate is still inside, so it has to leave before it can enter again. The 5 s that follow
    // are far longer than the 0.5 s wait, so a second run would have screamed by then.
    Enter();
    Steps(20, Frame);
    EXPECT_EQ(Screams(), 1);
    EXPECT_EQ(Value(), 1.0f) << "the picture stays changed";
    ExpectSharedMaterialUntouched();
}

TEST_F(TrapsTest, AGoneTrapLeavesItsSignalHarmless) {
    LoadTrap("ShakeTrap", "Renderer", Times, "_Power");
    // The signal keeps the callback the trap gave it; the trap being gone, it must do nothing.
    world.Destroy(Object("Trap"));
    world.Step(Frame);
    Enter();
    // 2.5 s, well past the 0.5 s wait after which a living trap raises the heartbeat. An error in
    // the leftover callback would show in ExceptionCount.
    Steps(10, Frame);
    EXPECT_EQ(Screams(), 0);
    EXPECT_EQ(ExceptionCount(), 0);
    EXPECT_FALSE(Raised());
}

}  // namespace

namespace {

// Needs neither physics nor materials, because the levels here are meant to fail while loading.
class TrapFieldsTest : public ActionTest::ActionFixture {};

TEST_F(TrapFieldsTest, AReferenceToTheWrongKindNamesTheKindAsTheLevelAuthorKnowsIt) {
    Define("Test", {R"({ "name": "Trap", "components": [ { "type": "AudioSource" },
        { "type": "PictureTrap", "fields": { "Renderer": ".:AudioSource" } } ] })"});
    const std::string error = world.LoadLevelNow("Test");
    EXPECT_NE(
        error.find(
            "field \"Renderer\": reference \".:AudioSource\": AudioSource is not a Renderer, "),
        std::string::npos)
        << error;
    // A "::" would mean that a C++ type name had slipped into a message written for level authors.
    EXPECT_EQ(error.find("::"), std::string::npos) << error;
}

TEST_F(TrapFieldsTest, ATrapWithUnsetReferencesFailsTheLevelNamingEach) {
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    } cases[] = {
        {"FaceTrap", {"TriggerEnterSignal", "WallRenderer", "ScreamSource"}},
        {"ShakeTrap", {"TriggerEnterSignal", "Renderer", "ScreamSource"}},
        {"PictureTrap", {"TriggerEnterSignal", "Renderer", "ScreamSource", "GirlFromPicture"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The component has no fields at all, so every reference is unset and one load has to
        // report them all, not just the first.
        Define("Test", {std::string(R"({ "name": "Trap", "components": [ { "type": ")") + c.type +
                        R"(" } ] })"});
        EXPECT_TRUE(LevelTest::NamesUnsetFields(world.LoadLevelNow("Test"), "Test.json", "Trap",
                                                c.type, c.fields));
    }
}

}  // namespace
