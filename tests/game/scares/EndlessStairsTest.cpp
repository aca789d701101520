// The endless stairs: their states and log lines, the loop's geometry, the signs in both
// languages, and the fall into "prison" behind the death controller's black.

#include <gtest/gtest.h>

#include <memory>

#include "core/Language.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/death/HeartBeat.h"
#include "game/scares/StepPlayer.h"
#include "game/story/StoryTeller.h"
#include "tests/game/scares/StairsFixture.h"

namespace {

using namespace StairsTest;
using Game::EndlessStairs;

// The name groups these tests into a suite of their own; the helpers that drive the stairs come
// with the fixture header. GoogleTest builds a new fixture object for each test, so nothing held
// in one passes on to the next.
class EndlessStairsTest : public StairsFixture {};

// The states are driven in one long run because each step builds on the one before: an entry opens
// the way, a loop turns the next entry into a fall, and entering or leaving no longer changes the
// state once falling. Each NewLines check expects just the lines written since the previous check,
// so dropping one check pushes its lines into the next.
TEST_F(EndlessStairsTest, TheStairsGoThroughTheirStatesWritingTheirLogLines) {
    LoadBare({});
    EXPECT_EQ(StateNow(), State::NotEntered);
    EXPECT_EQ(NewLines(), Strings{});

    Leave();
    EXPECT_EQ(NewLines(), Strings{"OnExit NotEntered"});
    // This spot is about 6.7 from the origin, beyond the default flight of (0, 3, 4), which is 5
    // long. After an entry it would count as a loop; before one it must be left alone.
    Walk({0, 3, 6});
    EXPECT_EQ(At(), glm::vec3(0, 3, 6)) << "not entered: never moved back, wherever they stand";

    Enter();
    EXPECT_EQ(NewLines(), Strings{"ToEndlessWay"}) << "entering logs the new state only";
    Enter();
    EXPECT_EQ(NewLines(), Strings{"OnEnter ToEndlessWay"}) << "no fall before a loop";
    // Leaving without a loop resets the stairs, and the reset comes before the exit line, which is
    // why that line already names NotEntered.
    Leave();
    EXPECT_EQ(NewLines(), (Strings{"NotEntered", "OnExit NotEntered"}));

    Enter();
    Loop();
    EXPECT_EQ(NewLines(), (Strings{"ToEndlessWay", "InEndlessWay"}));
    Loop();
    EXPECT_EQ(NewLines(), Strings{"InEndlessWay"}) << "every loop logs its state";
    Leave();
    EXPECT_EQ(NewLines(), Strings{"OnExit InEndlessWay"});
    EXPECT_EQ(StateNow(), State::InEndlessWay) << "leaving after a loop does not reset";

    Enter();
    EXPECT_EQ(NewLines(), (Strings{"Falling", "OnEnter Falling"}));
    const glm::vec3 beyond{0, 3, 6};
    Walk(beyond);
    EXPECT_EQ(At(), beyond) << "falling: the loop is no longer watched";
    // The two loops walked above are counted, and the walk beyond during the fall adds no third.
    EXPECT_EQ(Stairs().FirstText(), 2);
    Enter();
    Leave();
    EXPECT_EQ(NewLines(), (Strings{"OnEnter Falling", "OnExit Falling"}));
    EXPECT_EQ(StateNow(), State::Falling);
    EXPECT_EQ(ExceptionCount(), 0);
}

// The cases fit two conditions that must both hold: the walker is further from the reference point
// than the flight is long, and on the side the flight points to. With (0, 3, 4), which is 5 long,
// (0, 3, 4.1) is 5.08 away and goes back, (0, 3, 3.9) is 4.92 away and stays, and (0, -3, -4.1) is
// 5.08 away but on the wrong side.
TEST_F(EndlessStairsTest, ALoopMovesTheWalkerBackByOneFlightKeepingTheRestOfItsPose) {
    struct Case {
        const char* what;
        glm::vec3 stairs, minOffset, moveOffset, from;
        bool moved;
    } cases[] = {
        {"past the far end", {0, 0, 0}, {0, 0, 0}, {0, 3, 4}, {0, 3, 4.1f}, true},
        {"short of a flight", {0, 0, 0}, {0, 0, 0}, {0, 3, 4}, {0, 3, 3.9f}, false},
        {"a flight behind", {0, 0, 0}, {0, 0, 0}, {0, 3, 4}, {0, -3, -4.1f}, false},
        // Barely ahead in the loop's direction but far to the side: a distance, not a projection.
        {"far to the side", {0, 0, 0}, {0, 0, 0}, {0, 3, 4}, {6, 0, 0.1f}, true},
        {"exactly across the reference point", {0, 0, 0}, {0, 0, 0}, {0, 3, 4}, {6, 4, -3}, false},
        {"from a moved reference point",
         {10, 0, 0},
         {1, 0, 0},
         {0, 3, 4},
         {11.5f, 3.5f, 4.2f},
         true},
    };
    // The case exactly across has a dot product of 4 * 3 - 3 * 4 = 0 at a distance of 7.8, so a
    // zero counts as not ahead. Far to the side, the product is 0.4 and the distance just over 6,
    // so the walker is moved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Flight f;
        f.position = c.stairs;
        f.minOffset = c.minOffset;
        f.moveOffset = c.moveOffset;
        LoadBare(f);
        Enter();
        // Read after the entry and before the walk, so that the later comparison covers the loop
        // alone.
        const glm::quat turned = Object("Walker").GetTransform().Rotation();
        Walk(c.from);
        // The whole flight is subtracted and the overshoot kept, with no snap to the reference
        // point: (6, 0, 0.1) becomes (6, -3, -3.9). A snap would be seen as a jump.
        const glm::vec3 expected = c.moved ? c.from - c.moveOffset : c.from;
        EXPECT_NEAR(glm::distance(At(), expected), 0.0f, 1e-5f);
        EXPECT_EQ(Stairs().FirstText(), c.moved ? 1 : 0);
        EXPECT_EQ(StateNow(), c.moved ? State::InEndlessWay : State::ToEndlessWay);
        EXPECT_EQ(Object("Walker").GetTransform().Rotation(), turned) << "the turn is kept";
        EXPECT_NEAR(glm::distance(Object("Walker/Head").GetTransform().Position(),
                                  expected + turned * glm::vec3(0, 1.6f, 0.5f)),
                    0.0f, 1e-5f)
            << "the head comes along";
    }
}

// Each sign shows the text at its own index plus the number of loops, wrapping round the list. The
// expected strings fit five texts: after four loops the signs take indexes 4, 5 and 6, which gives
// the last text, then the first and second again.
TEST_F(EndlessStairsTest, TheSignsShowTheTextsShiftedByTheLoopsInThePlayersLanguage) {
    struct Case {
        bool russian;
        Strings before, afterOne, afterFour;
    } cases[] = {
        {false, {"1", "Up", "Two"}, {"Up", "Two", "3"}, {"Last", "1", "Up"}},
        {true, {"1", "Вверх", "Два"}, {"Вверх", "Два", "3"}, {"Последний", "1", "Вверх"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.russian ? "Russian" : "English");
        // The language is set before the level loads because the signs are checked straight after
        // loading, with no frame in between.
        Core::Language::Switch(c.russian);
        LoadBare({});
        // Both passes record into the same list, so without this the Russian pass would also see
        // the sound from the English one.
        played.clear();
        EXPECT_EQ(Signs(), c.before) << "the authored text is replaced before the first frame";
        Enter();
        EXPECT_EQ(Signs(), c.before) << "entering alone changes nothing";
        Loop();
        EXPECT_EQ(Signs(), c.afterOne);
        for (int i = 0; i < 3; ++i) Loop();
        EXPECT_EQ(Signs(), c.afterFour);
        EXPECT_EQ(played, Strings{"sounds/onstairs.wav"})
            << "every loop asks the narrator; he speaks once";
        EXPECT_TRUE(Game::Story::StoryTeller::Instance().HasPlayed(
            Game::Story::StoryTeller::ReplyId::RoomOnStairs));
    }
}

// A loop must finish its own work even when the narrator can't be reached. If the failure came
// before the move, the walker would stay past the end and loop again in every frame.
TEST_F(EndlessStairsTest, WithoutANarratorALoopIsLoggedAsAFailureAndStillMovesTheWalkerBack) {
    LoadBare({});
    world.Destroy(Object("Teller"));
    Enter();
    const glm::vec3 beyond{0, 3, 4.5f};
    Walk(beyond);
    EXPECT_NEAR(glm::distance(At(), beyond - glm::vec3(0, 3, 4)), 0.0f, 1e-5f);
    // One more frame shows that the walker, now at (0, 0, 0.5), no longer meets the loop's
    // condition; a second loop would raise both the text count and the exception count to 2.
    world.Step(Dt);
    EXPECT_EQ(Stairs().FirstText(), 1) << "moved back once, not looping on the spot";
    EXPECT_EQ(ExceptionCount(), 1);
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Exception, "no story teller"));
}

TEST_F(EndlessStairsTest, TheFallTiltsGivesWayDropsThePlayerAndLoadsPrisonAtTheEndOfTheFade) {
    // The flight is level here, so a loop shifts the player along z without changing its height.
    Flight f;
    f.minOffset = {0, 0.02f, 0};
    f.moveOffset = {0, 0, 4};
    LoadWithDeath(f);
    auto& flight = Get<Engine::MeshRenderer>("Stairs/Flight");
    auto& landing = Get<Engine::MeshRenderer>("Stairs/Landing");
    const std::shared_ptr<Engine::Material> shared =
        Get<Engine::MeshRenderer>("Stairs/Wall").SharedMaterial();
    // The materials are held by shared pointers because they are still read after the level that
    // owns the renderers has been replaced.
    const std::shared_ptr<Engine::Material> stone = Stairs().ClonedMaterial();
    ASSERT_NE(stone, nullptr);
    EXPECT_NE(stone, shared) << "an instance of its own, not the shared material";
    EXPECT_EQ(flight.GetMaterial(), stone);
    EXPECT_EQ(landing.GetMaterial(), stone) << "one instance for every piece";

    // A fall needs an entry that follows a loop, hence the second Enter.
    Enter();
    Loop();
    Enter();
    ASSERT_EQ(StateNow(), State::Falling);

    const glm::quat tilted = Engine::Math::Euler(f.cameraEuler);
    const glm::quat level = Object("Eye").GetTransform().LocalRotation();
    auto& feet = Get<Game::StepPlayer>("Feet");
    auto& heart = Get<Game::EndGame::HeartBeat>("Heart");
    EXPECT_FALSE(ControlsOn()) << "the controls go at the entry";
    EXPECT_EQ(Object("Eye").GetTransform().LocalRotation(), level)
        << "the tilt's first frame shows where the camera was";

    // What changes, frame by frame after the entry, until the next level is in.
    Strings events;
    bool wasTilted = false, sounded = false, raised = false, givenWay = false, silent = false,
         down = false, controls = false;
    // The limit of 24 frames leaves room beyond the expected 18 and ends the test with a readable
    // list if the fall gets stuck.
    for (int frame = 1; frame <= 24 && world.ActiveLevelName() == "Test"; ++frame) {
        world.Step(Dt);
        const std::string at = " " + std::to_string(frame);
        // The level can change inside the step, and then the loop must end before the checks
        // below: the camera, feet and heart they read belong to the old level.
        if (world.ActiveLevelName() != "Test") {
            events.push_back(world.ActiveLevelName() + at);
            break;
        }
        // Each event is noted once, in the first frame its condition holds. Events of the same
        // frame are listed in the order of the calls below, which says nothing about their order
        // within the frame.
        auto note = [&](bool& seen, bool now, const char* what) {
            if (!seen && now) events.push_back(what + at);
            seen = seen || now;
        };
        note(wasTilted,
             Engine::Math::Angle(Object("Eye").GetTransform().LocalRotation(), tilted) < 1e-3f,
             "tilted");
        note(sounded, Played("sounds/fall.wav") > 0, "sound");
        note(raised, heart.IsRaised(), "heartbeat");
        note(givenWay, stone->GetFloat(EndlessStairs::Transition) == 1.0f, "given way");
        note(silent, !feet.Enabled(), "footsteps off");
        note(down, PlayerPosition() == f.endPosition, "down");
        // Both parts are needed: the footsteps are still on during the tilt while the controls are
        // already off, so the footsteps alone would report this too early.
        note(controls, ControlsOn() && feet.Enabled(), "controls and footsteps back");
    }
    // 0.3 s of tilt, 0.3 s of giving way, 1 s of drop, each ending in the frame its time is up;
    // then the load's 0.5 s of black, the level replaced at the end of the frame it is full.
    EXPECT_EQ(events,
              (Strings{"tilted 3", "sound 3", "heartbeat 3", "given way 6", "footsteps off 6",
                       "down 14", "controls and footsteps back 14", "prison 18"}));
    EXPECT_NE(world.Find("Cell"), nullptr);
    EXPECT_EQ(Played("sounds/fall.wav"), 1);
    EXPECT_EQ(shared->GetFloat(EndlessStairs::Transition), 0.0f)
        << "the shared material, on the wall too, is never changed";
    EXPECT_EQ(ExceptionCount(), 0);
}

// A sign text is either a plain text or an object with both languages and nothing else. The error
// must give the path down to the faulty element or key, so the first case puts its bad entry at
// index 1, after a good one.
TEST_F(EndlessStairsTest, ASignTextThatIsNeitherATextNorAFullPairFailsTheLevelNamingTheField) {
    struct Case {
        const char* texts;
        const char* error;
    } cases[] = {
        {R"(["1", { "Eng": "Up" }])", R"(field "_texts[1]": the sign text has no "Ru")"},
        {R"([3])", R"(field "_texts[0]": expected a text or)"},
        {R"([{ "Eng": "Up", "Ru": "Вверх", "De": "Auf" }])",
         R"(field "_texts[0].De": unknown field)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts);
        Flight f;
        f.texts = c.texts;
        Strings objects = Surroundings("Walker");
        objects.push_back(R"({ "name": "Walker" })");
        objects.push_back(StairsObject(f));
        Define("Broken", objects);
        const std::string error = world.LoadLevelNow("Broken");
        // The two halves are checked apart: where the component sits, then which field is wrong
        // and why.
        EXPECT_NE(error.find("Broken.json: object \"Stairs\", component EndlessStairs"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(EndlessStairsTest, UnsetReferencesFailTheLevelNamingEachField) {
    Define("Bare", {R"({ "name": "Stairs", "components": [ { "type": "EndlessStairs", "fields": {
              "_labels": [ "./Sign" ], "_stairs": [ null ] } } ],
            "children": [ { "name": "Sign", "components": [ { "type": "TextLabel" } ] } ] })"});
    const std::string error = world.LoadLevelNow("Bare");
    // All eight names are looked for in the error of a single load, so loading has to gather the
    // unset fields and not stop at the first. The null inside the list is reported by its index,
    // while _labels is set and so isn't expected here.
    for (const char* field : {"StepPlayer", "AudioSource", "Stairs", "Player", "TriggerExitSignal",
                              "TriggerEnterSignal", "Camera", "_stairs[0]"})
        EXPECT_NE(
            error.find(
                std::string(R"(Bare.json: object "Stairs", component EndlessStairs, field ")") +
                field + R"(": required, but not set)"),
            std::string::npos)
            << field << "\n"
            << error;
}

// An empty list is reported at Error level and doesn't fail the load, unlike a malformed text. The
// frames before and after the entry give the stairs the chance to trip over having no text to
// pick.
TEST_F(EndlessStairsTest, MissingTextsAreNamedAndTheStairsStillRun) {
    Flight f;
    f.texts = "[]";
    LoadBare(f);
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error, "field _texts is empty"));
    Steps(3, Dt);
    EXPECT_EQ(Get<Engine::TextLabel>("Stairs/SignA").Text(), "authored") << "no text to give it";
    Enter();
    Steps(3, Dt);
    EXPECT_EQ(StateNow(), State::ToEndlessWay);
    EXPECT_EQ(ExceptionCount(), 0);
}

}  // namespace
