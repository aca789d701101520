// The girl from the picture in a room with the death overlay: the camera at (0, 1.6, 0) looks
// along +z with a wide view, and she is activated as the picture trap would activate her.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/math/Math.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "game/GameComponents.h"
#include "game/death/HeartBeat.h"
#include "game/scares/GirlFromPicture.h"
#include "game/story/StoryTeller.h"
#include "tests/game/death/DeathFixture.h"

namespace {

using namespace DeathTest;
using Calls = std::vector<std::string>;
using Game::Scares::GirlFromPicture;

// The settings a test may vary; the rest is fixed in GirlObject. From the camera at (0, 1.6, 0)
// the default position is (3, 0, 4) away, a distance of 5, so the direction to her is the round
// (0.6, 0, 0.8) used in the expectations. The animation's delay is shorter than the sound's, which
// lets a test tell the two apart.
struct Girl {
    glm::vec3 position{3, 1.6f, 4};
    float audioDelay = 0.5f;
    float animationDelay = 0.25f;
    float delayToDie = 0.5f;
};

// She is written as inactive, so nothing about her starts until a test or the trap switches her
// on. References such as ".:Animator" point to components on her own object, while the camera ones
// point to "Eye", which the room has to provide.
std::string GirlObject(const Girl& g) {
    auto n = [](glm::vec3 v) {
        return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]";
    };
    return R"({ "name": "Girl", "active": false, "position": )" + n(g.position) +
           R"(, "components": [
        { "type": "MeshRenderer" }, { "type": "VisibleSignal" },
        { "type": "AudioSource", "fields": { "_clip": "sounds/scream.wav" } },
        { "type": "Animator" },
        { "type": "GirlFromPicture", "fields": { "_rotateCameraTime": 0.5, "_distance": 1,
          "_audioDelay": )" +
           Number(g.audioDelay) + R"(, "_animationDelay": )" + Number(g.animationDelay) +
           R"(, "_delayToDie": )" + Number(g.delayToDie) + R"(,
          "_audioSource": ".:AudioSource", "_cameraTransform": "Eye", "_girlTransform": ".",
          "_camera": "Eye:OrbitingCamera", "visibleSignal": ".:VisibleSignal", "_girlAnimator": ".:Animator" } } ] })";
}

class GirlFromPictureTest : public DeathFixture {
protected:
    GirlFromPictureTest() {
        Engine::Screen::SetSize(800, 600);
        // Being seen is decided in the render system's visibility pass, so the world needs one
        // even though the null backend stands in for real drawing.
        world.AddSystem(&render);
        WriteClip("scream", 0.5);
        // The narrator knows one reply: his remark on her death.
        Game::RegisterAssetKinds(assets);
        WriteClip("roomdeath", 0.5);
        // An output stream doesn't create missing directories, so the folder has to exist before
        // the file is opened.
        std::filesystem::create_directories(dir.Path() / "assets" / "story");
        // The stream is a temporary and closes at the end of this statement, so the config is
        // completely written before a test loads a level that names it.
        std::ofstream(dir.Path() / "assets" / "story" / "Girl.json")
            << R"({ "RoomDeath": "sounds/roomdeath.wav", "RoomDeathTextEng": "She was not a picture.",
                    "RoomDeathTextRu": "Это была не картина." })";
    }
    // The render system is a member of this class and is destroyed before the world, which belongs
    // to the base fixture. Without the removal the world would be left holding a pointer to a dead
    // system.
    ~GirlFromPictureTest() override { world.RemoveSystem(&render); }

    // The room with the camera orbiting a fixed anchor, so that it stands at (0, 1.6, 0) level.
    void LoadGirl(const Girl& g) {
        // The anchor is at z = 2 and the camera orbits it at distance 2 with both angles zero,
        // which puts the camera at z = 0 at the anchor's height, looking along +z.
        LoadRoom({},
                 {R"({ "name": "Anchor", "position": [0, 1.6, 2] })", GirlObject(g), Receiver("A"),
                  R"({ "name": "Teller", "components": [ { "type": "AudioSource" },
                      { "type": "StoryTeller", "fields": { "_storyConfig": "story/Girl.json",
                        "_audioSource": ".:AudioSource" } } ] })"},
                 Room(R"("target": "Anchor", "distance": 2, "yRot": 0, "xRot": 0)"));
        Settle();
        world.Step(Dt);
        ASSERT_NEAR(glm::distance(Eye().Position(), glm::vec3(0, 1.6f, 0)), 0.0f, 1e-5f);
    }
    // The picture trap behind the camera, its volume off to the side, letting the girl loose.
    void LoadGirlBehindATrap() {
        // The picture hangs at z = -5, behind the camera, and the volume stands at x = 6, so the
        // player sets off the trap only when a test moves it there. The girl keeps her default
        // place in front of the camera, so she is in view as soon as the trap shows her.
        LoadRoom({},
                 {R"({ "name": "Anchor", "position": [0, 1.6, 2] })", GirlObject({}), Receiver("A"),
                  R"({ "name": "Volume", "position": [6, 0, 2], "components": [
                      { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [2, 4, 2] } },
                      { "type": "TriggerSignal" } ] })",
                  R"({ "name": "Picture", "position": [0, 1.6, -5], "components": [
                      { "type": "MeshRenderer" }, { "type": "AudioSource", "fields": { "_clip": "sounds/scream.wav" } },
                      { "type": "PictureTrap", "fields": { "TriggerEnterSignal": "Volume", "Renderer": ".",
                        "ScreamSource": ".:AudioSource", "TimeBeforeShow": 0.25, "TimeToShow": 0.25,
                        "GirlFromPicture": "Girl" } } ] })"},
                 Room(R"("target": "Anchor", "distance": 2, "yRot": 0, "xRot": 0)"));
        Settle();
        world.Step(Dt);
    }
    // Activated between frames; she comes into view in the frame after.
    void Reveal() {
        // The switch happens outside a step, so the whole next frame, visibility included, already
        // runs with her active.
        Object("Girl").SetActive(true);
        world.Step(Dt);
    }
    Engine::Transform& Eye() { return Object("Eye").GetTransform(); }
    GirlFromPicture& Her() { return Get<GirlFromPicture>("Girl"); }
    int Screams() { return Get<Engine::Animator>("Girl").TimesSet(GirlFromPicture::Scream); }
    // The forward vector alone would miss a camera rolled about its line of sight, so the up
    // vector is compared with the world's as well.
    bool Level(glm::vec3 forward) {
        return glm::distance(Eye().Forward(), forward) < 1e-4f &&
               glm::distance(Eye().Up(), glm::vec3(0, 1, 0)) < 1e-4f;
    }

    // The backend is declared first because the render system is built from it; members are
    // destroyed in reverse order, so it also outlives the system.
    Engine::NullRenderBackend backend;
    Engine::RenderSystem render{backend};
};

// The sighting itself takes the camera, moves her to distance 1 and raises the heartbeat; the
// scream, the sound and the death wait for their delays. Her new place is the camera's position
// plus the unit direction: (0, 1.6, 0) + (0.6, 0, 0.8).
TEST_F(GirlFromPictureTest, SeenSheTakesTheCameraScreamsBeforeHerSoundAndStartsTheDeath) {
    LoadGirl({});
    Reveal();
    ASSERT_TRUE(Her().Activated());
    EXPECT_FALSE(Get<Game::Character::OrbitingCamera>("Eye").Enabled());
    EXPECT_NEAR(
        glm::distance(Object("Girl").GetTransform().Position(), glm::vec3(0.6f, 1.6f, 0.8f)), 0.0f,
        1e-5f);
    EXPECT_TRUE(Get<Game::EndGame::HeartBeat>("Heart").IsRaised());
    EXPECT_EQ(Screams(), 0);
    EXPECT_EQ(Played("sounds/scream.wav"), 0);

    // What shows first, frame by frame after the sighting.
    Calls events;
    for (int frame = 1; frame <= 6; ++frame) {
        // The conditions are read before the step and again after it, so an event is listed in the
        // frame where it turns true. Anything that had already happened at the sighting would be
        // absent from the list and fail the comparison.
        bool screamed = Screams() > 0, sounded = Played("sounds/scream.wav") > 0,
             dying = OverlayShown(), level = Level({0.6f, 0, 0.8f});
        world.Step(Dt);
        if (!screamed && Screams() > 0) events.push_back("scream " + std::to_string(frame));
        if (!sounded && Played("sounds/scream.wav") > 0)
            events.push_back("sound " + std::to_string(frame));
        if (!dying && OverlayShown()) events.push_back("death " + std::to_string(frame));
        if (!level && Level({0.6f, 0, 0.8f}))
            events.push_back("camera on her " + std::to_string(frame));
    }
    // The numbers fit frames of 0.125 s: the animation's 0.25 s take two frames, and the 0.5 s of
    // the sound, the death and the camera's turn take four. Equal frames are listed in the order
    // of the checks above.
    EXPECT_EQ(events, (Calls{"scream 2", "sound 4", "death 4", "camera on her 4"}));
    EXPECT_EQ(Screams(), 1);
    EXPECT_EQ(Played("sounds/scream.wav"), 1);
}

TEST_F(GirlFromPictureTest, LetLooseByTheTrapInPlainSightSheStrikesInHerFirstFrame) {
    LoadGirlBehindATrap();
    ASSERT_FALSE(Object("Girl").ActiveSelf());
    // The player walks into the trap's volume; the trap's routine switches her on mid-frame,
    // after that frame's updates and before its visibility pass.
    Object("Player").GetTransform().SetPosition({6, 0.02f, 2});
    // The limit is part of the check: a trap that never shows her stops at 20 frames and fails
    // here, without hanging the test.
    ASSERT_LT(FramesUntil([&] { return Object("Girl").ActiveSelf(); }, 20), 20);
    // She was switched on too late in this frame to have reacted yet; the single step that follows
    // must be enough.
    EXPECT_FALSE(Her().Activated());
    world.Step(Dt);
    EXPECT_TRUE(Her().Activated()) << "in view from the moment she is there";
    EXPECT_FALSE(Get<Game::Character::OrbitingCamera>("Eye").Enabled());
    FramesUntil([&] { return !trace.empty(); });
    EXPECT_EQ(trace, Calls{"A GirlFromPicture"});
}

TEST_F(GirlFromPictureTest, ToldOfHerDeathSheGoesAndASecondSightingDoesNothing) {
    LoadGirl({});
    Reveal();
    // Counted while she is still subscribed to the death controller, so that one fewer later on
    // means that she, and nobody else, has gone from it.
    const std::size_t subscribers = Controller().SubscriberCount();
    // Out of view and back in, as when the camera looks away.
    Object("Girl").GetTransform().SetPosition({0, 1.6f, -5});
    // This frame and the next take her out of view and back while her 0.5 s until the death are
    // still running, so the second sighting meets a strike already under way.
    world.Step(Dt);
    Object("Girl").GetTransform().SetPosition({0, 1.6f, 3});
    world.Step(Dt);

    FramesUntil([&] { return !trace.empty(); });
    EXPECT_EQ(trace, Calls{"A GirlFromPicture"});
    // The death is told in one frame and her removal is looked for after one more.
    world.Step(Dt);
    EXPECT_EQ(world.Find("Girl"), nullptr) << "removed while the screen is black";
    EXPECT_EQ(Controller().SubscriberCount(), subscribers - 1);

    FramesUntil([&] { return ControlsOn(); });
    EXPECT_TRUE(Get<Game::Character::OrbitingCamera>("Eye").Enabled())
        << "the wake-up gives the listed camera back";
    // Twenty frames are far more than the four a strike needs to reach the death, so a second one
    // would show up in the sound count and in the trace.
    for (int i = 0; i < 20; ++i) world.Step(Dt);
    EXPECT_EQ(Played("sounds/death.wav"), 1) << "she strikes once";
    EXPECT_EQ(trace, Calls{"A GirlFromPicture"});
    EXPECT_EQ(ExceptionCount(), 0);
}

// The remark must outlive the girl: she is removed soon after the death is told, well within the
// second of waiting, so the wait can't depend on her still being there.
TEST_F(GirlFromPictureTest, TheNarratorRemarksOnHerDeathOneSecondAfterSheIsGone) {
    LoadGirl({});
    Reveal();
    FramesUntil([&] { return !trace.empty(); });
    const double toldAt = world.Clock().Time();
    const auto roomDeath = StoryConfig::ReplyId::RoomDeath;
    // Steps only while the next frame still ends before the full second. With frames of 0.125 s
    // that is seven, the last at 0.875 s, and the remark must be silent after each.
    while (world.Clock().Time() + Dt < toldAt + 1.0) {
        world.Step(Dt);
        EXPECT_EQ(Played("sounds/roomdeath.wav"), 0) << world.Clock().Time() - toldAt;
    }
    EXPECT_EQ(world.Find("Girl"), nullptr) << "her removal does not cancel the remark";
    // The first step brings the clock to the full second and the second leaves a frame for the
    // remark to start.
    world.Step(Dt);
    world.Step(Dt);
    EXPECT_TRUE(Game::Story::StoryTeller::Instance().HasPlayed(roomDeath));
    EXPECT_EQ(Played("sounds/roomdeath.wav"), 1);
}

// She is placed along the line to the camera, but her height is then kept. From (3, 6.6, 4) the
// offset is (3, 5, 4), about 7.07 long, so the unit direction is (0.424, 0.707, 0.566); x and z
// come from it while y stays 6.6, leaving her 0.707 away on the ground plane. The camera turns by
// the horizontal direction alone, which is (0.6, 0, 0.8) in both cases.
TEST_F(GirlFromPictureTest, SheStandsOnTheLineFromTheCameraAtHerOwnHeightAndTheCameraEndsLevel) {
    struct Case {
        glm::vec3 from, to;
    };
    // From above, the line's unit direction has a vertical part: she lands closer than 1.
    for (const Case& c :
         {Case{{3, 1.6f, 4}, {0.6f, 1.6f, 0.8f}}, Case{{3, 6.6f, 4}, {0.42426f, 6.6f, 0.56569f}}}) {
        SCOPED_TRACE(c.from.y);
        Girl g;
        g.position = c.from;
        LoadGirl(g);
        Reveal();
        EXPECT_NEAR(glm::distance(Object("Girl").GetTransform().Position(), c.to), 0.0f, 1e-4f);
        // The wait ends at ten frames whether or not the turn is complete, so the result is
        // checked again below.
        FramesUntil([&] { return Level({0.6f, 0, 0.8f}); }, 10);
        EXPECT_TRUE(Level({0.6f, 0, 0.8f})) << "no pitch and no roll, whatever her height";
    }
}

// A delay of zero still lets the sighting's own frame pass in silence; the sound belongs to the
// frame after it.
TEST_F(GirlFromPictureTest, HerSoundWithoutADelayStartsInTheNextFrame) {
    Girl g;
    g.audioDelay = 0;
    LoadGirl(g);
    Reveal();
    EXPECT_TRUE(Her().Activated());
    EXPECT_EQ(Played("sounds/scream.wav"), 0);
    world.Step(Dt);
    EXPECT_EQ(Played("sounds/scream.wav"), 1);
}

// She reacts to a death only if she caused it. Another reason reaches the receivers in the same
// way, and she must stay in the level, still subscribed and ready for a later sighting.
TEST_F(GirlFromPictureTest, ADeathForAnotherReasonLeavesHerWaiting) {
    Girl g;
    g.position = {0, 1.6f, -5};  // behind the camera: not seen
    LoadGirl(g);
    Reveal();
    ASSERT_FALSE(Her().Activated());
    const std::size_t subscribers = Controller().SubscriberCount();

    Die(0, DieReason::Rats);
    FramesUntil([&] { return !trace.empty(); });
    // The same extra frame after which she is gone when the death is her own, so finding her here
    // shows that she was really spared.
    world.Step(Dt);
    ASSERT_NE(world.Find("Girl"), nullptr);
    EXPECT_EQ(Controller().SubscriberCount(), subscribers);
    EXPECT_FALSE(Her().Activated());
}

}  // namespace
