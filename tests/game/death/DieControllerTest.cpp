// The death sequence, the level's opening wake-up and the faded level load, stepped through a
// level read from text. Frames are 1/8 s and every fade is 1/2 s, so a fade takes four frames.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"
#include "engine/ui/TextLabel.h"
#include "game/death/HeartBeat.h"
#include "tests/engine/level/UnsetFields.h"
#include "tests/game/death/DeathFixture.h"

namespace {

using namespace DeathTest;
using Engine::LogLevel;
using Calls = std::vector<std::string>;

// The tests share a pattern: load the room, Settle through the opening wake-up, start a death or a
// load, then count frames until something visible changes. Steps of exactly 1/8 s turn each
// duration into a whole number of frames, so a wrong order or a wrong time shows up as a wrong
// count.
class DieControllerTest : public DeathFixture {
protected:
    // Walks the player and turns the camera away from where the level put them.
    void Wander() {
        Object("Player").GetTransform().SetPosition({4, 0.02f, -3});
        Object("Player").GetTransform().SetRotation(Engine::Math::Euler(0, 200, 0));
        auto& orbit = Get<Game::Character::OrbitingCamera>("Eye");
        orbit.yRot = 100;
        orbit.xRot = 40;
        // One frame lets the orbiting camera take up its new angles before a test goes on.
        world.Step(Dt);
    }
    // The numbers repeat the Player and Eye poses written in Room() and must change with them.
    // They mean something only after Wander, which moves both away.
    void ExpectAtStartPoses() {
        EXPECT_NEAR(glm::distance(PlayerPosition(), glm::vec3(1, 0.02f, 2)), 0.0f, 1e-5f);
        EXPECT_NEAR(Engine::Math::Angle(Object("Player").GetTransform().Rotation(),
                                        Engine::Math::Euler(0, 30, 0)),
                    0.0f, 0.01f);
        EXPECT_NEAR(glm::distance(Object("Eye").GetTransform().Position(), glm::vec3(1, 2, -1)),
                    0.0f, 1e-5f);
        EXPECT_NEAR(Engine::Math::Angle(Object("Eye").GetTransform().Rotation(),
                                        Engine::Math::Euler(10, 0, 0)),
                    0.0f, 0.01f);
        // The orbit angles are checked beside the pose, because the camera steers from them once
        // the controls are back.
        auto& orbit = Get<Game::Character::OrbitingCamera>("Eye");
        EXPECT_EQ(orbit.yRot, 10.0f);
        EXPECT_EQ(orbit.xRot, 15.0f);
    }
    bool HeartSounds() { return Get<Engine::AudioSource>("Heart").IsPlaying(); }
};

TEST_F(DieControllerTest, ALevelOpensWithOnlyTheBlackFadingAndTheControlsBackAfterTheWakeUp) {
    Timing t;
    // Half-visible blood gives away a write to that layer, whether to 0 or to 1.
    t.bloodAuthored = 0.5f;
    LoadRoom(t);
    EXPECT_TRUE(Controller().JustStarted());
    EXPECT_EQ(DieController::Instance(), &Controller());
    EXPECT_TRUE(Object("Dying").IsKeptOnLevelLoad());
    EXPECT_EQ(Triggered("WakeUp"), 1);
    EXPECT_EQ(Alpha("Black"), 1.0f);

    float black = 1.0f;
    while (Alpha("Black") > 0.0f) {
        EXPECT_TRUE(ControlsOn()) << "the controls keep their authored state during the black fade";
        world.Step(Dt);
        EXPECT_LE(Alpha("Black"), black);
        black = Alpha("Black");
        EXPECT_EQ(Alpha("Blood"), 0.5f) << "blood is left as authored at the first wake-up";
        EXPECT_EQ(Alpha("Caption"), 0.0f);
        // Ends the test if the black never clears; the loop has no other limit.
        ASSERT_LT(world.Clock().FrameCount(), 20u);
    }
    // Counts the frames with the controls off. The 1 s wake-up is 8 frames and the black fade has
    // used 4, so 4 remain; 0 would mean the controls never went off.
    int off = 0;
    while (!ControlsOn() && off < 20) {
        EXPECT_TRUE(OverlayShown());
        world.Step(Dt);
        ++off;
    }
    EXPECT_EQ(off, 4)
        << "the controls come back 1 s after the trigger: 1/2 s after the black has gone";
    EXPECT_FALSE(OverlayShown());
    EXPECT_FALSE(Controller().JustStarted());
    EXPECT_EQ(Triggered("Die"), 0);
}

TEST_F(DieControllerTest, ADeathByTheGirlRunsTheWholeSequenceAndWakesThePlayerAtTheStart) {
    // Passing true picks the _ru caption; the fixture's constructor sets false before each test.
    Core::Language::Switch(true);
    LoadRoom({}, {Receiver("A")});
    Settle();
    Wander();
    EXPECT_EQ(Get<Engine::TextLabel>("Dying/Caption").Text(), "Вы погибли")
        << "the caption in the player's language";
    ASSERT_TRUE(HeartSounds());

    // After this frame the receivers are told 14 frames later: blood 4, pause 2, black 4, caption
    // 4.
    Die(0, DieReason::GirlFromPicture);
    EXPECT_TRUE(OverlayShown()) << "the first step runs within the frame of the call";
    EXPECT_EQ(Alpha("Blood"), 0.0f);
    EXPECT_EQ(Played("sounds/death.wav"), 0);
    EXPECT_TRUE(ControlsOn());

    EXPECT_EQ(FramesUntil([&] { return Alpha("Blood") == 1.0f; }), 4);
    EXPECT_EQ(Played("sounds/death.wav"), 1);
    EXPECT_EQ(Triggered("Die"), 1);
    EXPECT_FALSE(ControlsOn());
    EXPECT_TRUE(HeartSounds()) << "the heartbeat stops after the pause";

    EXPECT_EQ(FramesUntil([&] { return !HeartSounds(); }), 2) << "_blackDelay 1/4 s";
    EXPECT_EQ(Alpha("Black"), 0.0f);
    EXPECT_EQ(FramesUntil([&] { return Alpha("Black") == 1.0f; }), 4);
    EXPECT_EQ(Alpha("Caption"), 0.0f);
    EXPECT_EQ(trace, Calls{});

    EXPECT_EQ(FramesUntil([&] { return !trace.empty(); }), 4);
    EXPECT_EQ(Alpha("Caption"), 1.0f) << "receivers are told once the caption is in";
    EXPECT_EQ(trace, Calls{"A GirlFromPicture"});
    EXPECT_EQ(Alpha("Blood"), 1.0f);
    // The player and camera are already back while the black is still full, so the jump to the
    // start is hidden.
    ExpectAtStartPoses();

    EXPECT_EQ(FramesUntil([&] { return Alpha("Blood") == 0.0f; }), 4);
    // This is still the trigger from the level's opening; the death's own follows once the caption
    // has gone.
    EXPECT_EQ(Triggered("WakeUp"), 1);
    EXPECT_EQ(FramesUntil([&] { return Alpha("Caption") == 0.0f; }), 4);
    EXPECT_EQ(Triggered("WakeUp"), 2);
    EXPECT_EQ(FramesUntil([&] { return Alpha("Black") == 0.0f; }), 4);
    EXPECT_FALSE(ControlsOn());
    // The wake-up began as the caption vanished. Of its 8 frames the black fade took 4, so 4 are
    // left.
    EXPECT_EQ(FramesUntil([&] { return ControlsOn(); }), 4) << "1 s after the \"WakeUp\" trigger";
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(Get<Game::Character::OrbitingCamera>("Eye").yRot, 10.0f)
        << "the camera steers from the start angles";

    world.Step(Dt);
    EXPECT_EQ(trace, Calls{"A GirlFromPicture"}) << "told once";
    EXPECT_EQ(Triggered("Die"), 1);
}

TEST_F(DieControllerTest, AfterTheRatsTheScreenStaysBlackTheControlsOffAndThePlayerWhereItFell) {
    LoadRoom({}, {Receiver("A")});
    Settle();
    Wander();
    // The wandered position differs from the authored one, so staying put can be told from a
    // reset.
    const glm::vec3 fell = PlayerPosition();

    Die(0, DieReason::Rats);
    FramesUntil([&] { return !trace.empty(); });
    EXPECT_EQ(trace, Calls{"A Rats"});
    EXPECT_EQ(Triggered("Die"), 0) << "the camera plays no death for the rats";
    EXPECT_EQ(Played("sounds/death.wav"), 1);

    // 40 frames go well past the 16 that the other deaths need from the receivers to the controls,
    // so a late wake-up would show.
    for (int i = 0; i < 40; ++i) world.Step(Dt);
    EXPECT_EQ(Alpha("Black"), 1.0f);
    EXPECT_EQ(Alpha("Blood"), 0.0f);
    EXPECT_EQ(Alpha("Caption"), 0.0f);
    EXPECT_TRUE(OverlayShown());
    EXPECT_FALSE(ControlsOn());
    EXPECT_EQ(PlayerPosition(), fell);
    EXPECT_EQ(Triggered("WakeUp"), 1) << "only the level's opening";
    EXPECT_EQ(trace, Calls{"A Rats"});
}

TEST_F(DieControllerTest, ReceiversAreToldInOrderAFailingOneIsLoggedAndChangesWaitForTheNextDeath) {
    // A drops its subscription inside the call, B throws, and C subscribes twice, which counts
    // twice: 1 + 1 + 2 = 4.
    LoadRoom({}, {Receiver("A", R"("_unsubscribe": true)"), Receiver("B", R"("_fails": true)"),
                  Receiver("C", R"("_subscriptions": 2)")});
    Settle();
    EXPECT_EQ(Controller().SubscriberCount(), 4u);

    Die(0, DieReason::GirlFromPicture);
    FramesUntil([&] { return !trace.empty(); });
    // A leaving during the pass must not make it skip B, and B's exception must not keep it from
    // C. The outer parentheses stop the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(trace, (Calls{"A GirlFromPicture", "B GirlFromPicture", "C GirlFromPicture",
                            "C GirlFromPicture"}));
    EXPECT_TRUE(capture->Contains(LogLevel::Error,
                                  "B:RecordingReceiver failed on the death: B could not take it"));
    EXPECT_EQ(ExceptionCount(), 0) << "caught by the pass, not by the frame loop";
    // Blood out takes 4 frames, the caption 4, and the 1 s wake-up 8.
    EXPECT_EQ(FramesUntil([&] { return ControlsOn(); }), 16) << "the wake-up follows all the same";

    // FramesUntil stops at a non-empty trace, so the first death's entries have to go before the
    // next one.
    trace.clear();
    Die(0, DieReason::None);
    FramesUntil([&] { return !trace.empty(); });
    EXPECT_EQ(trace, (Calls{"B None", "C None", "C None"})) << "A unsubscribed while told";
}

TEST_F(DieControllerTest, AReceiverGoneWithItsObjectIsSkipped) {
    LoadRoom({}, {Receiver("A"), Receiver("B")});
    Settle();
    world.Destroy(Object("A"));
    world.Step(Dt);
    Die(0, DieReason::GirlFromPicture);
    FramesUntil([&] { return !trace.empty(); });
    EXPECT_EQ(trace, Calls{"B GirlFromPicture"});
    // Two had subscribed, so the destroyed receiver's entry is gone and not merely passed over.
    EXPECT_EQ(Controller().SubscriberCount(), 1u);
}

TEST_F(DieControllerTest,
       AWakeUpNoLongerThanTheBlackFadeGivesTheControlsBackOneFrameAfterTheBlack) {
    // The black takes 1/2 s to clear, so for each of these values the wake-up time has run out by
    // then, yet the controls still wait one frame.
    for (float wakeUp : {0.5f, 0.25f, 0.0f}) {
        SCOPED_TRACE(wakeUp);
        Timing t;
        t.wakeUpDuration = wakeUp;
        // Each pass loads the level over the previous one. Controller(), and Alpha through it,
        // look up the registered controller anew, so they follow the new level's.
        LoadRoom(t);
        FramesUntil([&] { return Alpha("Black") == 0.0f; });
        EXPECT_FALSE(ControlsOn());
        EXPECT_TRUE(OverlayShown());
        world.Step(Dt);
        EXPECT_TRUE(ControlsOn());
        EXPECT_FALSE(OverlayShown());
    }
}

TEST_F(DieControllerTest, AFadedLoadReplacesTheLevelAtTheEndOfTheFadeAndFadesOutOverTheFadeInTime) {
    // This level brings no controller, so fading back out depends on the one kept from the room.
    Define("Next", {R"({ "name": "Marker" })"});
    Timing t;
    // Set apart from the 1/2 s fade-in so that the frame count tells which time is used: 2 frames
    // or 4.
    t.blackFadeOut = 0.25f;
    LoadRoom(t);
    Settle();
    InNextFrame([] { DieController::LoadScene("Next"); }, Dt);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(Alpha("Black"), 0.0f);

    // Each frame adds 0.125 / 0.5 = 0.25, which floats hold exactly, so equality can be tested. At
    // 0.75 the old level must still be active.
    EXPECT_EQ(FramesUntil([&] { return Alpha("Black") == 0.75f; }), 3);
    EXPECT_EQ(world.ActiveLevelName(), "Test");
    world.Step(Dt);
    EXPECT_EQ(Alpha("Black"), 1.0f);
    EXPECT_EQ(world.ActiveLevelName(), "Next")
        << "replaced at the end of the frame the black is full";
    EXPECT_EQ(world.Find("Player"), nullptr);
    EXPECT_NE(world.Find("Marker"), nullptr);

    EXPECT_EQ(FramesUntil([&] { return Alpha("Black") == 0.0f; }), 4)
        << "over _blackFadeIn, not _blackFadeOut";
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(DieController::Instance(), &Controller())
        << "the controller lived on over the new level";
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(DieControllerTest, ALevelWithItsOwnControllerRetiresTheOneThatCameAlong) {
    Timing t;
    LoadRoom(t);
    Settle();
    DieController* first = &Controller();
    // The overlay goes in front of the room's objects, the same order LoadRoom uses.
    Define("Again", [&] {
        std::vector<std::string> objects = Room();
        objects.insert(objects.begin(), Overlay(t));
        return objects;
    }());
    InNextFrame([] { DieController::LoadScene("Again"); }, Dt);
    FramesUntil([&] { return world.ActiveLevelName() == "Again"; });
    // One more frame lets the retired controller's object be freed before the roots are counted.
    world.Step(Dt);
    auto overlays = std::count_if(world.Roots().begin(), world.Roots().end(),
                                  [](auto& root) { return root->Name() == "Dying"; });
    EXPECT_EQ(overlays, 1);
    ASSERT_NE(DieController::Instance(), nullptr);
    // The old pointer is only compared and not read through, since its object may be gone.
    EXPECT_NE(DieController::Instance(), first);
    EXPECT_TRUE(Controller().JustStarted()) << "the new level opens with its own wake-up";
    Settle();
    EXPECT_TRUE(ControlsOn());
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(DieControllerTest, HideEndsTheControllersRoutinesAndDoesNothingWithoutOne) {
    DieController::Hide();  // none registered: nothing to do

    LoadRoom({});
    // One frame into a four-frame fade, so Hide has a running routine to end.
    FramesUntil([&] { return Alpha("Black") == 0.75f; });
    DieController::Hide();
    EXPECT_FALSE(Object("Dying").ActiveSelf());
    // The fade lacked 3 frames, so 20 would have finished it had it gone on.
    for (int i = 0; i < 20; ++i) world.Step(Dt);
    EXPECT_EQ(Alpha("Black"), 0.75f) << "the opening fade ended with the object";
    // The flag clears at the end of the opening wake-up, which was never reached.
    EXPECT_TRUE(Controller().JustStarted());

    world.Destroy(Object("Dying"));
    world.Step(Dt);
    EXPECT_EQ(DieController::Instance(), nullptr);
    // Now a controller has existed and been destroyed, unlike at the first call, so a leftover
    // reference would matter here.
    DieController::Hide();
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(DieControllerTest, WithoutAControllerADeathIsLoggedAndALoadHappensWithoutAFade) {
    Define("Next", {R"({ "name": "Marker" })"});
    // Room() alone has no overlay and therefore no controller.
    Load(Room());
    world.Step(Dt);
    InNextFrame([] { DieController::Die(0, DieReason::Rats); }, Dt);
    EXPECT_TRUE(
        capture->Contains(LogLevel::Error, "no death controller is registered; the death (Rats)"));
    InNextFrame([] { DieController::LoadScene("Next"); }, Dt);
    // The level is replaced within the frame of the call, where a fade would need 4 more. The load
    // still happens, hence a warning and not an error as for the death.
    EXPECT_EQ(world.ActiveLevelName(), "Next");
    EXPECT_TRUE(capture->Contains(LogLevel::Warning, "\"Next\" is loaded without a fade"));
}

TEST_F(DieControllerTest, UnsetOverlayFieldsFailTheLevelNamingEach) {
    // The null entry gives the list one unset element, which is reported by index as _controls[0].
    // The fade times are left out too but are not among the expected names.
    Define(
        "Test",
        {R"({ "name": "Dying", "components": [ { "type": "DieController", "fields": { "_controls": [null] } } ] })"});
    EXPECT_TRUE(LevelTest::NamesUnsetFields(
        world.LoadLevelNow("Test"), "Test.json", "Dying", "DieController",
        {"_dieCanvas", "_dieAudioSource", "_cameraAnimator", "_blackCanvasGroup",
         "_bloodCanvasGroup", "_youDiedTextCanvasGroup", "_characterTransform", "_cameraTransform",
         "_orbitingCamera", "_controls[0]"}));
}

}  // namespace
