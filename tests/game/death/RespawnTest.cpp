// The components placed around the death sequence: respawn volumes, level triggers, the big head
// and SetActiveOnDie, in levels read from text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/EventListener.h"
#include "engine/math/Math.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "game/analytics/AnalyticsFront.h"
#include "game/death/BigHead.h"
#include "game/death/RespawnTrigger.h"
#include "game/death/SetActiveOnDie.h"
#include "tests/game/death/DeathFixture.h"

namespace {

using namespace DeathTest;
using Calls = std::vector<std::string>;
using Game::EndGame::BigHead;
using Game::Service::Analytics::AnalyticsEvent;
using Game::Service::Analytics::AnalyticsFront;

// A solid body that is not the player, placed away from the volume until Enter moves it in.
const char* Crate =
    R"({ "name": "Crate", "position": [10, 0, 0], "components": [ { "type": "BoxCollider" } ] })";

// Wraps one component, given as JSON, in an object with a trigger box. Its x and z are the ones
// Enter moves a body to.
std::string Volume(const std::string& component) {
    return R"({ "name": "Volume", "position": [0, 1, 8], "components": [
        { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [2, 2, 2] } }, )" +
           component + "] }";
}

// Head pictures as files under a temporary assets folder (the loader checks that they exist).
class HeadPictures {
public:
    // Creates empty files, since they only have to exist, and points RenderAssets at the folder.
    // The object keeps no state; constructing it is all that is needed.
    explicit HeadPictures(const std::filesystem::path& root) {
        std::filesystem::create_directories(root / "textures");
        for (const char* name : {"head0", "head1", "head2"})
            std::ofstream(root / "textures" / (std::string(name) + ".png"));
        Engine::RenderAssets::SetRoot(root.string());
    }
};

// The given fields are pasted in after a comma, so they must not be empty. Passing enabled as
// false switches off the BigHead component alone; the object and its sprite stay on.
std::string Head(const std::string& fields, bool enabled = true) {
    return R"({ "name": "Head", "components": [
        { "type": "SpriteRenderer", "fields": { "_sprite": "textures/head0.png" } },
        { "type": "BigHead", "enabled": )" +
           std::string(enabled ? "true" : "false") +
           R"(, "fields": { "_transform": ".", "_spriteRenderer": ".",
          "_frames": [ "textures/head0.png", "textures/head1.png", "textures/head2.png" ], )" +
           fields + " } } ] }";
}

class RespawnTest : public DeathFixture {
protected:
    // Moves the body straight into the volume and runs one frame, in which the trigger has to
    // notice it. A test can check the effect as soon as this returns.
    void Enter(const std::string& body) {
        Object(body).GetTransform().SetPosition({0, 0.02f, 8});
        world.Step(Dt);
    }
    void Leave(const std::string& body) {
        Object(body).GetTransform().SetPosition({10, 0.02f, -8});
        world.Step(Dt);
    }
    std::string Picture() { return Get<Engine::SpriteRenderer>("Head").Sprite(); }

    // Declared before recorder, whose callback appends to it, so it is built first and destroyed
    // last.
    Calls sent;
    Core::Service::Reactive::EventListener<AnalyticsEvent> recorder{
        AnalyticsFront::OnEvent(), [this](const AnalyticsEvent& e) { sent.push_back(e.Name); }};
    HeadPictures pictures{dir.Path() / "assets"};
};

TEST_F(RespawnTest, ARespawnVolumePutsThePlayerBackOnEveryEntryAndReportsTheLevelsRespawn) {
    std::vector<std::string> objects = Room();
    objects.push_back(Crate);
    objects.push_back(
        Volume(R"({ "type": "RespawnTrigger", "fields": { "_respawn": [0, 0.02, -4] } })"));
    // Defined under a name of its own because the event is built from the level's name: StartRoom
    // gives StartRoomRespawn.
    Define("StartRoom", objects);
    ASSERT_EQ(world.LoadLevelNow("StartRoom"), "");
    world.Step(Dt);
    EXPECT_EQ(Get<Game::EndGame::RespawnTrigger>("Volume").EventName(), "StartRoomRespawn");

    Enter("Crate");
    EXPECT_EQ(sent, Calls{}) << "a crate is not the player";
    // The crate stays where Enter put it, so the volume did not move it either.
    EXPECT_EQ(Object("Crate").GetTransform().Position(), glm::vec3(0, 0.02f, 8));

    // A turn of 75 degrees and a fall speed of -12 are set beforehand, so the checks can tell what
    // a respawn keeps from what it resets.
    Object("Player").GetTransform().SetRotation(Engine::Math::Euler(0, 75, 0));
    Get<Game::Character::SimpleCharacterController>("Player").verticalSpeed = -12;
    Enter("Player");
    EXPECT_EQ(PlayerPosition(), glm::vec3(0, 0.02f, -4));
    EXPECT_NEAR(Engine::Math::Angle(Object("Player").GetTransform().Rotation(),
                                    Engine::Math::Euler(0, 75, 0)),
                0.0f, 0.01f)
        << "only the position is set";
    EXPECT_EQ(Get<Game::Character::SimpleCharacterController>("Player").verticalSpeed, 0.0f)
        << "the fall does not go on at the respawn point";
    EXPECT_EQ(sent, Calls{"StartRoomRespawn"});

    // A frame at the respawn point, outside the volume, so that the next Enter is a new entry and
    // not a continued stay.
    world.Step(Dt);
    Enter("Player");
    EXPECT_EQ(PlayerPosition(), glm::vec3(0, 0.02f, -4));
    EXPECT_EQ(sent, (Calls{"StartRoomRespawn", "StartRoomRespawn"})) << "no once-only rule";
    // Events that were started have also been finished, so none is left pending.
    EXPECT_EQ(AnalyticsFront::Started(), AnalyticsFront::Finished());
}

TEST_F(RespawnTest, ARespawnVolumeOutsideAnyLevelNamesItsEventUnknown) {
    // Created directly in the world with no level loaded, so there is no level name to build the
    // event from.
    auto& volume = world.CreateObject("Volume").AddComponent<Game::EndGame::RespawnTrigger>();
    world.Step(Dt);
    EXPECT_EQ(volume.EventName(), "UnknownRespawn");
}

TEST_F(RespawnTest, ARespawnMovesTheBigHeadWithThePlayerInTheSameFrame) {
    // The head is disabled, so only the respawn's refresh can move it.
    Load(
        {Room()[0], Room()[1], Room()[2],
         Volume(
             R"({ "type": "RespawnTrigger", "fields": { "_respawn": [0, 0.02, -4], "_bigHead": "Head:BigHead" } })"),
         Head(R"("_target": "Player", "_offset": [0, 2, 3], "_times": [10])", false)});
    world.Step(Dt);
    Enter("Player");
    // The respawn point (0, 0.02, -4) plus the offset (0, 2, 3). A head that had not moved in the
    // entry's frame would fail here.
    EXPECT_EQ(Object("Head").GetTransform().Position(), glm::vec3(0, 2.02f, -1));
    EXPECT_EQ(sent, Calls{"TestRespawn"});
}

TEST_F(RespawnTest, ALevelTriggerLoadsItsLevelWhenThePlayerWalksIn) {
    Define("Next", {R"({ "name": "Marker" })"});
    Load({Room()[0], Room()[1], Room()[2], Crate,
          Volume(R"({ "type": "LoadLevelTrigger", "fields": { "_level": "Next" } })")});
    world.Step(Dt);
    // The crate goes first: if any body could set off the trigger, the level would already have
    // changed before the player enters.
    Enter("Crate");
    EXPECT_EQ(world.ActiveLevelName(), "Test");
    Enter("Player");
    EXPECT_EQ(world.ActiveLevelName(), "Next") << "replaced at the end of the frame of the entry";
    EXPECT_EQ(sent, Calls{});
}

TEST_F(RespawnTest, SetActiveOnDieReactsOnceToItsReasonOnly) {
    LoadRoom({}, {R"({ "name": "Rescue", "components": [ { "type": "SetActiveOnDie", "fields": {
                      "startActive": false, "activeOnDie": true, "targetReson": "Rats" } } ] })",
                  R"({ "name": "Painting", "components": [ { "type": "SetActiveOnDie", "fields": {
                      "startActive": true, "activeOnDie": false, "targetReson": "GirlFromPicture" } } ] })",
                  Receiver("A")});
    world.Step(Dt);
    EXPECT_FALSE(Object("Rescue").ActiveSelf()) << "hidden from its first frame";
    EXPECT_TRUE(Object("Painting").ActiveSelf());
    Settle();
    // The two SetActiveOnDie components and receiver A. Rescue is inactive by now and must still
    // be counted, or it could not hear of the death that is to show it.
    EXPECT_EQ(Controller().SubscriberCount(), 3u) << "hiding itself kept the subscription";

    Die(0, DieReason::GirlFromPicture);
    FramesUntil([&] { return !trace.empty(); });
    EXPECT_FALSE(Object("Rescue").ActiveSelf()) << "another reason leaves it waiting";
    EXPECT_FALSE(Object("Painting").ActiveSelf());
    // Painting dropped its subscription when it reacted; Rescue, waiting for Rats, and the
    // receiver remain.
    EXPECT_EQ(Controller().SubscriberCount(), 2u);
    // The second death has to wait until the first sequence has given the controls back.
    FramesUntil([&] { return ControlsOn(); });

    // Without this the next wait would end at once on the entries of the first death.
    trace.clear();
    Die(0, DieReason::Rats);
    FramesUntil([&] { return !trace.empty(); });
    EXPECT_TRUE(Object("Rescue").ActiveSelf());
    EXPECT_FALSE(Object("Painting").ActiveSelf()) << "reacted once; not told any more";
    EXPECT_EQ(Controller().SubscriberCount(), 1u);
}

// One case: the extra Euler angles and the offset given to the head, and the forward and up
// directions expected of it.
struct Facing {
    glm::vec3 angle;
    glm::vec3 offset;
    glm::vec3 forward;
    glm::vec3 up;
};

TEST_F(RespawnTest, TheBigHeadHangsAtItsOffsetFacingItsTargetThenTurnsAboutTheWorldAxes) {
    // An offset of (0, 0, 3) puts the head on the target's +z side, so facing it means looking
    // along -z. A further 90 degrees about world x carries that forward to +y and up to +z; 90
    // degrees about world z leaves forward alone and carries up to -x.
    const Facing cases[] = {
        {{0, 0, 0}, {0, 0, 3}, {0, 0, -1}, {0, 1, 0}},
        {{0, 0, 0}, {3, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        // The extra pitch turns the already facing head about world x: its face tips up.
        {{90, 0, 0}, {0, 0, 3}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 90}, {0, 0, 3}, {0, 0, -1}, {-1, 0, 0}},
    };
    for (const Facing& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Angle " << c.angle.x << " " << c.angle.y << " " << c.angle.z);
        // Writes a vector as a JSON array for the level text.
        auto n = [](glm::vec3 v) {
            return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
        };
        Load({R"({ "name": "Target", "position": [2, 1, 0] })",
              Head(R"("_target": "Target", "_times": [10], "_offset": )" + n(c.offset) +
                   R"(, "Angle": )" + n(c.angle))});
        world.Step(Dt);
        Engine::Transform& head = Object("Head").GetTransform();
        EXPECT_NEAR(glm::distance(head.Position(), glm::vec3(2, 1, 0) + c.offset), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(head.Forward(), c.forward), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(head.Up(), c.up), 0.0f, 1e-5f);

        // Moving the target after the first frame shows that the position is worked out again and
        // not fixed at the start.
        Object("Target").GetTransform().SetPosition({-4, 0, 1});
        world.Step(Dt);
        EXPECT_NEAR(glm::distance(head.Position(), glm::vec3(-4, 0, 1) + c.offset), 0.0f, 1e-5f)
            << "follows each frame";
    }
}

TEST_F(RespawnTest, TheBigHeadsPicturesCycleByTheirOwnTimesOnePerFrameAtMost) {
    // Three pictures but two times, so the pairing shifts from round to round: head0 first gets
    // 0.5 s, then 0.25 s.
    Load({R"({ "name": "Target", "position": [0, 0, 0] })",
          Head(R"("_target": "Target", "_offset": [0, 0, 2], "_times": [0.5, 0.25])")});
    std::string shown;
    for (int i = 0; i < 12; ++i) {
        world.Step(Dt);
        // Keeps just the digit behind "textures/head", giving one character per frame.
        shown += Picture().substr(std::string("textures/head").size(), 1);
    }
    // head0 (authored) 1/2 s, head1 1/4 s, head2 1/2 s, head0 1/4 s, head1 1/2 s...
    EXPECT_EQ(shown, "000112222001");

    // Each 3 s frame is longer than both times together, yet may advance by one picture. The last
    // picture was head1, so frame + 2 also means that the count does not wrap after three.
    const int frame = Get<BigHead>("Head").Frame();
    world.Step(3.0);
    world.Step(3.0);
    EXPECT_EQ(Get<BigHead>("Head").Frame(), frame + 2) << "a long frame changes the picture once";
}

TEST_F(RespawnTest, TheBigHeadHidesTheOverlayThatCameAlongFromTheLevelBefore) {
    // The level to go to is defined first; its head starts with no overlay of its own.
    Define("Hexagons", {R"({ "name": "Target" })", Head(R"("_target": "Target", "_times": [1])")});
    LoadRoom({});
    Settle();
    Die(0, DieReason::Rats);
    // Waits until the caption is fully visible, so the level is replaced in the middle of the
    // death sequence with the overlay still up.
    FramesUntil([&] { return Alpha("Caption") == 1.0f; });
    ASSERT_EQ(world.LoadLevelNow("Hexagons"), "");
    EXPECT_TRUE(Object("Dying").ActiveSelf()) << "kept, black";
    // The load alone leaves the overlay showing; the first frame of the new level, in which the
    // head runs, hides it.
    world.Step(Dt);
    EXPECT_FALSE(Object("Dying").ActiveSelf());
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(RespawnTest, ABigHeadWithoutTimesSaysSoOnceAndStillFollows) {
    Load({R"({ "name": "Target", "position": [1, 0, 0] })",
          Head(R"("_target": "Target", "_offset": [0, 1, 0])")});
    // Three frames, so a message repeated every frame would be counted three times.
    for (int i = 0; i < 3; ++i) world.Step(Dt);
    int errors = 0;
    for (auto& e : capture->entries)
        errors += e.text.find("field _times is empty") != std::string::npos;
    EXPECT_EQ(errors, 1);
    // The target (1, 0, 0) plus the offset (0, 1, 0): following does not depend on the times. The
    // picture stays the authored one.
    EXPECT_EQ(Object("Head").GetTransform().Position(), glm::vec3(1, 1, 0));
    EXPECT_EQ(Picture(), "textures/head0.png");
}

}  // namespace
