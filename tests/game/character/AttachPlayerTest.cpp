// The attachment volume: the character rides with the volume's object while inside it and is set
// free in place when it leaves; anything else passing through is left as it was.

#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "tests/game/character/AttachmentFixture.h"

namespace {

using CharacterTest::AttachmentFixture;

// A lift at x = 5, turned a quarter about y and scaled, with a 2-unit trigger volume above the
// floor; a crate (a solid box, no character) and a cart (a plain object) stand aside.
const std::string Lift =
    R"({ "name": "Lift", "position": [5, 1, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2], "components": [
           { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [1, 1, 1] } },
           { "type": "AttachPlayer" } ] })";
const std::string Crate =
    R"({ "name": "Crate", "position": [-5, 0.5, 0], "components": [
           { "type": "BoxCollider", "fields": { "_size": [0.5, 0.5, 0.5] } } ] })";
const std::string Cart = R"({ "name": "Cart", "position": [0, 0, 8] })";

class AttachPlayerTest : public AttachmentFixture {
protected:
    void SetUp() override {
        Load({Floor, Player, MainCamera, Lift, Crate, Cart});
        Frames(2);
        player = &Object("Player");
        lift = &Object("Lift");
    }
    void TearDown() override { EXPECT_EQ(Failures(), std::vector<std::string>{}); }
    void MoveBy(Engine::SceneObject& o, glm::vec3 delta) {
        o.GetTransform().SetPosition(o.GetTransform().Position() + delta);
    }
    Engine::SceneObject* player = nullptr;
    Engine::SceneObject* lift = nullptr;
};

TEST_F(AttachPlayerTest, ACharacterInsideTheVolumeTravelsWithItsObjectAndIsLeftInPlaceOnLeaving) {
    player->GetTransform().SetPosition({5, 0.02f, 0});
    const glm::quat facing = player->GetTransform().Rotation();
    Frames(1);
    ASSERT_EQ(player->Parent(), lift) << "attached on entering";
    EXPECT_NEAR(glm::length(player->GetTransform().Position() - glm::vec3(5, 0.02f, 0)), 0.0f,
                0.01f)
        << "the world pose is kept when attached";
    EXPECT_NEAR(Engine::Math::Angle(player->GetTransform().Rotation(), facing), 0.0f, 0.01f);
    EXPECT_NEAR(glm::length(player->GetTransform().LossyScale() - glm::vec3(1.0f)), 0.0f, 1e-4f);

    // The lift slides 0.05 a frame along z; the character goes with it.
    for (int i = 0; i < 20; ++i) {
        MoveBy(*lift, {0, 0, 0.05f});
        Frames(1);
    }
    EXPECT_NEAR(player->GetTransform().Position().z, 1.0f, 0.01f);
    EXPECT_NEAR(player->GetTransform().Position().x, 5.0f, 0.01f);
    EXPECT_EQ(player->Parent(), lift);

    // The character steps out of the volume; it is set free where it stands.
    player->GetTransform().SetPosition({8, 0.02f, 1});
    Frames(1);
    EXPECT_EQ(player->Parent(), nullptr) << "detached on leaving";
    EXPECT_NEAR(glm::length(player->GetTransform().Position() - glm::vec3(8, 0.02f, 1)), 0.0f,
                0.01f);
    MoveBy(*lift, {0, 0, 3});
    Frames(1);
    EXPECT_NEAR(glm::length(player->GetTransform().Position() - glm::vec3(8, 0.02f, 1)), 0.0f,
                0.01f)
        << "the lift no longer carries it";
}

TEST_F(AttachPlayerTest, ACollidersObjectWithoutACharacterControllerIsLeftAlone) {
    Engine::SceneObject& crate = Object("Crate");
    crate.GetTransform().SetPosition({5, 0.5f, 0});
    Frames(1);
    EXPECT_EQ(crate.Parent(), nullptr) << "entering attaches nothing";
    crate.SetParent(lift, true);  // the author put it there
    crate.GetTransform().SetPosition({-5, 0.5f, 0});
    Frames(1);
    EXPECT_EQ(crate.Parent(), lift) << "leaving detaches nothing";
}

TEST_F(AttachPlayerTest, ACharacterGivenAnotherParentMeanwhileIsNotTakenFromIt) {
    player->GetTransform().SetPosition({5, 0.02f, 0});
    Frames(1);
    ASSERT_EQ(player->Parent(), lift);
    Engine::SceneObject& cart = Object("Cart");
    player->SetParent(&cart, true);
    player->GetTransform().SetPosition({0, 0.02f, 8});
    Frames(1);
    EXPECT_EQ(player->Parent(), &cart);
}

TEST_F(AttachPlayerTest, FromOneVolumeIntoAnOverlappingOneTheCharacterEndsOnTheSecond) {
    Load({Floor, Player, MainCamera, Lift,
          R"({ "name": "Boat", "position": [6.5, 1, 0], "components": [
                 { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [2, 2, 2] } },
                 { "type": "AttachPlayer" } ] })"});
    Frames(2);
    player = &Object("Player");
    player->GetTransform().SetPosition({4.5f, 0.02f, 0});  // in the lift only
    Frames(1);
    ASSERT_EQ(player->Parent(), &Object("Lift"));
    player->GetTransform().SetPosition({5.8f, 0.02f, 0});  // in both
    Frames(1);
    player->GetTransform().SetPosition({7, 0.02f, 0});  // left the lift, still in the boat
    Frames(1);
    EXPECT_EQ(player->Parent(), &Object("Boat"));
}

}  // namespace
