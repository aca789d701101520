// The tilt panel: a key shows it (the game pauses, the character, camera orbit and platforms stop)
// and hides it again; its sliders turn the level's root and gravity together.

#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/character/LevelRotator.h"
#include "game/character/MovingPlatform.h"
#include "game/character/OrbitingCamera.h"
#include "game/character/SimpleCharacterController.h"
#include "tests/game/character/AttachmentFixture.h"

namespace {

using CharacterTest::AttachmentFixture;
using Engine::CursorLockMode;
using Engine::KeyCode;
using Game::Character::LevelRotator;

// These tests assemble a level from pieces of JSON text, with LevelRotator on its root, and watch
// what the rotator changes: the panel, the clock, the pointer, the moving parts, the root's
// rotation and gravity. A key press takes effect in the next stepped frame, so Press is followed
// by Frames, while a slider calls the rotator from within SetValue and needs no frame. Axis,
// Level, Panel and Platform write the text and LoadLevel joins it. The object names in the text
// must match the paths that the rotator's fields and the fixture's helpers look up.
std::string Axis(const std::string& name) {
    return R"({ "name": ")" + name + R"(Slider", "components": [ { "type": "Slider", "fields": {
                 "_minValue": -180, "_maxValue": 180 } } ] },
              { "name": ")" +
           name + R"(Text", "components": [ { "type": "TextLabel" } ] })";
}

// The level's root carries the rotator and the floor; the panel holds the three sliders and
// labels; two platforms shuttle on their own.
std::string Level(const std::string& gravity = "[0, -9.81, 0]") {
    // The gravity argument is JSON text pasted in as it stands, so it must be a complete array.
    // The rotator finds its panel, labels and sliders by path, so these strings have to change
    // together with the names that Axis produces.
    return R"({ "name": "Level", "components": [
                 { "type": "PhysicsSettings", "fields": { "_gravity": )" +
           gravity + R"( } },
                 { "type": "LevelRotator", "fields": { "menuPanel": "Panel",
                   "xRotText": "Panel/XText", "yRotText": "Panel/YText", "zRotText": "Panel/ZText",
                   "xRotSlider": "Panel/XSlider", "yRotSlider": "Panel/YSlider", "zRotSlider": "Panel/ZSlider",
                   "showHideMenuKey": "F1" } } ],
               "children": [ )" +
           AttachmentFixture::Floor + R"( ] })";
}
// Each Axis call adds two children, such as XSlider and XText. The panel is an object beside the
// level, not under it, so it neither turns with the root nor disappears when the level is
// destroyed.
const std::string Panel = R"({ "name": "Panel", "children": [ )" + Axis("X") + ", " + Axis("Y") +
                          ", " + Axis("Z") + " ] }";
// End lies 4 units along z from the platform, which gives it a path to travel. std::to_string
// writes -3 as -3.000000, which is still a valid JSON number.
std::string Platform(const std::string& name, float x) {
    return R"({ "name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 5], "components": [
                 { "type": "MovingPlatform", "fields": { "speed": 1, "angularSpeed": 30 } } ],
               "children": [ { "name": "Start" }, { "name": "End", "position": [0, 0, 4] } ] })";
}

class LevelRotatorTest : public AttachmentFixture {
protected:
    void LoadLevel(const std::string& gravity = "[0, -9.81, 0]") {
        Load({Level(gravity), Panel, Player, MainCamera, Platform("PlatformA", -3),
              Platform("PlatformB", 3)});
        // One frame is stepped here, so tests that use this helper begin with the level already
        // running.
        Frames(1);
    }
    void TearDown() override { EXPECT_EQ(Failures(), std::vector<std::string>{}); }

    LevelRotator& Rotator() { return Get<LevelRotator>("Level"); }
    Engine::SceneObject& PanelObject() { return Object("Panel"); }
    Engine::Slider& SliderOf(const char* axis) {
        return Get<Engine::Slider>(std::string("Panel/") + axis + "Slider");
    }
    std::string TextOf(const char* axis) {
        return Get<Engine::TextLabel>(std::string("Panel/") + axis + "Text").Text();
    }
    // The enabled flags of the character, the camera orbit and both platforms.
    std::vector<bool> Switches() {
        // The order is player, camera, PlatformA, PlatformB. Comparing the list with All(on)
        // catches a single part that was missed.
        return {Get<Game::Character::SimpleCharacterController>("Player").Enabled(),
                Get<Game::Character::OrbitingCamera>("Camera").Enabled(),
                Get<Game::Character::MovingPlatform>("PlatformA").Enabled(),
                Get<Game::Character::MovingPlatform>("PlatformB").Enabled()};
    }
    std::vector<bool> All(bool on) { return {on, on, on, on}; }
};

TEST_F(LevelRotatorTest, BeforeTheFirstFrameThePanelHidesTheLabelsReadZeroAndThePointerIsLocked) {
    LoadLevel();
    // Nothing in the panel's text makes it inactive, so it must have been hidden by the rotator.
    EXPECT_FALSE(PanelObject().ActiveSelf());
    EXPECT_EQ(TextOf("X"), "X: 0\u00B0");
    EXPECT_EQ(TextOf("Y"), "Y: 0\u00B0");
    EXPECT_EQ(TextOf("Z"), "Z: 0\u00B0");
    EXPECT_EQ(Engine::Cursor::LockState(), CursorLockMode::Locked);
    EXPECT_EQ(Switches(), All(true));
}

TEST_F(LevelRotatorTest, TheKeyPausesAndStopsTheMovingPartsAndPressedAgainResumesAtFullSpeed) {
    LoadLevel();
    world.Clock().SetTimeScale(0.5f);
    // Press sends the key down and up again before the frame is stepped, so the toggle has to
    // react to the press registered for that frame and not to the key being held.
    Press(KeyCode::F1);
    Frames(1);
    EXPECT_TRUE(PanelObject().ActiveSelf());
    EXPECT_EQ(world.Clock().TimeScale(), 0.0f);
    EXPECT_EQ(Switches(), All(false));
    EXPECT_EQ(Engine::Cursor::LockState(), CursorLockMode::Confined);
    // Taken after the pause has begun, so the exact comparison below sees even the slightest
    // movement during the ten frames.
    const glm::vec3 platform = Object("PlatformA").GetTransform().Position();
    Frames(10);
    EXPECT_EQ(Object("PlatformA").GetTransform().Position(), platform) << "paused";
    EXPECT_TRUE(PanelObject().ActiveSelf()) << "holding still without the key";

    Press(KeyCode::F1);
    Frames(1);
    EXPECT_FALSE(PanelObject().ActiveSelf());
    EXPECT_EQ(world.Clock().TimeScale(), 1.0f) << "exactly 1, not the 0.5 from before";
    EXPECT_EQ(Switches(), All(true));
    EXPECT_EQ(Engine::Cursor::LockState(), CursorLockMode::Locked);
    Frames(10);
    EXPECT_NE(Object("PlatformA").GetTransform().Position(), platform) << "running again";
}

TEST_F(LevelRotatorTest, TheOrbitOnTheRigAboveTheLensIsStoppedAndStartedToo) {
    // The playable levels' camera: the orbit steers "Eye", the main camera is its child "Lens".
    Load(
        {Level(), Panel, Player,
         R"({ "name": "Eye", "components": [ { "type": "OrbitingCamera", "fields": { "target": "Player" } } ],
               "children": [ { "name": "Lens", "tag": "MainCamera", "components": [ { "type": "Camera" } ],
                               "children": [ { "name": "Gimbal", "components": [
                                   { "type": "OrbitingCamera", "enabled": false, "fields": { "target": "Player" } } ] } ] } ] })"});
    // This test calls Load directly because its camera rig replaces the usual one, so it steps the
    // first frame itself. There are no platforms in this level, and the key has to work without
    // them.
    Frames(1);
    auto& orbit = Get<Game::Character::OrbitingCamera>("Eye");
    Press(KeyCode::F1);
    Frames(1);
    EXPECT_FALSE(orbit.Enabled());
    EXPECT_FALSE(Get<Game::Character::SimpleCharacterController>("Player").Enabled());
    Press(KeyCode::F1);
    Frames(1);
    EXPECT_TRUE(orbit.Enabled());
    // The gimbal's orbit starts disabled, below the lens. If the children were searched too,
    // resuming would switch it on, so finding it still off shows that the search goes upwards
    // only.
    EXPECT_FALSE(Get<Game::Character::OrbitingCamera>("Eye/Lens/Gimbal").Enabled())
        << "only the lens and its ancestors are searched";
}

TEST_F(LevelRotatorTest, OtherKeysDoNothing) {
    LoadLevel();
    Press(KeyCode::F2);
    Press(KeyCode::Escape);
    Frames(1);
    EXPECT_FALSE(PanelObject().ActiveSelf());
    EXPECT_EQ(world.Clock().TimeScale(), 1.0f);
}

TEST_F(LevelRotatorTest, AQuarterTurnAboutXTiltsTheLevelAndGravityTogether) {
    LoadLevel();
    // A turn of 90 degrees about x carries +y to +z. Up (0, 1, 0) becomes (0, 0, 1), gravity (0,
    // -9.81, 0) becomes (0, 0, -9.81), and the floor's centre (0, -0.5, 0) moves to (0, 0, -0.5).
    SliderOf("X").SetValue(90);
    const glm::vec3 gravity = physics.Gravity();
    EXPECT_NEAR(gravity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(gravity.y, 0.0f, 1e-5f);
    EXPECT_NEAR(gravity.z, -9.81f, 1e-5f);
    EXPECT_NEAR(glm::length(Object("Level").GetTransform().Up() - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(
        glm::length(Object("Level/Floor").GetTransform().Position() - glm::vec3(0, 0, -0.5f)), 0.0f,
        1e-5f)
        << "the level's children turn with its root";
    EXPECT_EQ(TextOf("X"), "X: 90\u00B0");
}

TEST_F(LevelRotatorTest, GravityKeepsPointingDownTheLevelWhateverTheThreeAngles) {
    LoadLevel("[0, -5, 0]");  // the level's own gravity is the one that turns
    EXPECT_EQ(Rotator().OriginalGravity(), glm::vec3(0, -5, 0));
    struct Case {
        float x, y, z;
    } cases[] = {{30, 45, 10}, {-120, 0, 75}, {0, 180, -90}, {0, 0, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        // Each of the three calls turns the level, so it passes through in-between poses. Only the
        // pose after the third call is checked, and it must equal the one built from all three
        // angles at once.
        SliderOf("X").SetValue(c.x);
        SliderOf("Y").SetValue(c.y);
        SliderOf("Z").SetValue(c.z);
        const Engine::Transform& root = Object("Level").GetTransform();
        // Up has length 1, so scaling it by -5 gives gravity of the original strength pointing
        // down the tilted level.
        EXPECT_NEAR(glm::length(physics.Gravity() - root.Up() * -5.0f), 0.0f, 1e-4f);
        EXPECT_NEAR(Engine::Math::Angle(root.Rotation(), Engine::Math::Euler(c.x, c.y, c.z)), 0.0f,
                    0.01f);
    }
    // This comparison is exact. The last case sets all the sliders to 0, and gravity turned step
    // by step from its previous value could arrive here with rounding errors left over from the
    // earlier cases.
    EXPECT_EQ(physics.Gravity(), glm::vec3(0, -5, 0)) << "back level: the gravity it started with";
}

TEST_F(LevelRotatorTest, LabelsShowTheAngleRoundedToTheNearestWholeWithHalvesToEven) {
    LoadLevel();
    // 12.5 goes down to 12 and 13.5 up to 14, because halves go to the even neighbour; likewise
    // -2.5 becomes -2. Rounding -0.4 must give a plain 0 and not "-0".
    struct Case {
        float value;
        const char* text;
    } cases[] = {{12.5f, "X: 12\u00B0"}, {13.5f, "X: 14\u00B0"}, {-0.4f, "X: 0\u00B0"},
                 {-0.6f, "X: -1\u00B0"}, {-2.5f, "X: -2\u00B0"}, {179.9f, "X: 180\u00B0"}};
    for (auto c : cases) {
        SliderOf("X").SetValue(c.value);
        EXPECT_EQ(TextOf("X"), c.text) << c.value;
    }
    // -45.5 lies halfway between -45 and -46, and the even one is -46.
    SliderOf("Z").SetValue(-45.5f);
    EXPECT_EQ(TextOf("Z"), "Z: -46\u00B0");
    EXPECT_EQ(TextOf("X"), "X: 180\u00B0") << "every label follows its own slider";
}

TEST_F(LevelRotatorTest, AfterTheLevelIsGoneItsSlidersCallNothing) {
    LoadLevel();
    // The slider belongs to the panel, so this reference stays valid after the level is destroyed.
    // A listener left behind would call into a rotator that no longer exists.
    Engine::Slider& slider = SliderOf("X");
    EXPECT_EQ(slider.ListenerCount(), 1u);
    world.Destroy(Object("Level"));
    Frames(1);
    slider.SetValue(30);
    EXPECT_EQ(slider.ListenerCount(), 0u);
    // Moving the slider to 30 would have tilted gravity if the rotator were still listening.
    EXPECT_EQ(physics.Gravity(), glm::vec3(0, -9.81f, 0));
}

}  // namespace

namespace {

TEST_F(LevelRotatorTest, TheKeyIsWrittenByNameOrCodeAndAnUnknownNameFailsTheLevel) {
    struct Case {
        const char* key;
        const char* error;
    } cases[] = {{R"("Escape")", ""},
                 {"271", ""},
                 {R"("F13")", R"(field "showHideMenuKey": unknown value "F13")"},
                 {"9999", R"(field "showHideMenuKey": unknown value 9999)"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The text is stored under the name that LoadLevelNow asks for below. It leaves out the
        // three label fields, which a level may do and still load.
        levels.texts["Test"] =
            R"({ "objects": [ { "name": "Level", "components": [ { "type": "LevelRotator", "fields": {
                           "menuPanel": "Panel", "xRotSlider": "Panel/XSlider",
                           "yRotSlider": "Panel/YSlider", "zRotSlider": "Panel/ZSlider",
                           "showHideMenuKey": )" +
            std::string(c.key) + " } } ] }, " + Panel + " ] }";
        // Refusal comes back as text, not as an exception. The message names the file, object,
        // component and field, then repeats the value as written: quoted for a name, bare for a
        // number.
        std::string error = world.LoadLevelNow("Test");
        if (*c.error == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(
                error.find(std::string(R"(Test.json: object "Level", component LevelRotator, )") +
                           c.error),
                std::string::npos)
                << error;
    }
    capture->entries.clear();  // the loader logs each refused level too
}

}  // namespace
