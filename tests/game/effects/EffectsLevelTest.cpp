// Every ambient effect by the name levels use, with its authored fields, in one level.

#include <gtest/gtest.h>

#include "game/effects/GenerateIcons.h"
#include "tests/game/effects/EffectsFixture.h"

namespace {

// Runs the effects from level text, as a level author would write them, rather than building them
// in code. The first test loads a whole level through the fixture, steps it and then looks for
// logged failures and resolved references. The second puts broken text straight into the level
// source and calls the world's loader itself, because it needs the error string that call returns.
class EffectsLevelTest : public EffectsTest::EffectsFixture {};

TEST_F(EffectsLevelTest, EveryEffectLoadsFromLevelTextAndRunsQuietly) {
    // The laser beam authors no target, so it relies on the object tagged MainCamera. A path of
    // "." means the object that holds the component, and the meter gets a gradient without keys,
    // which must also run without a complaint.
    Load(
        {R"({ "name": "Camera", "tag": "MainCamera", "components": [ { "type": "Camera" },
               { "type": "FogEffect", "fields": { "_mat": { "shader": "Fog" } } } ] })",
         R"({ "name": "Dome", "components": [ { "type": "MeshRenderer" },
               { "type": "SkyboxAnimator", "fields": { "_renderers": ["."], "_time": 2, "_delay": 1,
                 "_curve": [ { "time": 0, "value": 0 }, { "time": 1, "value": 1 } ] } },
               { "type": "SkyboxFollow", "fields": { "_target": "Camera", "_offset": [0, 1, 0] } },
               { "type": "CopyLightmapCoords", "fields": { "_other": "." } } ] })",
         R"({ "name": "Emitter", "children": [ { "name": "Beam", "components": [ { "type": "LookAtLaser" } ] } ] })",
         R"({ "name": "Statue", "components": [ { "type": "LookAtBehaviour", "fields": { "_target": "Camera" } },
               { "type": "MoveFromTo", "fields": { "_to": [0, 1, 0], "_duration": 3 } },
               { "type": "Rotator", "fields": { "Rotation": [0, 10, 0] } }, { "type": "Fan" } ] })",
         R"({ "name": "Meter", "components": [ { "type": "TextLabel" },
               { "type": "FpsMeter", "fields": { "_text": ".:TextLabel", "fpsGradient": { "keys": [] } } } ] })",
         R"({ "name": "Tools", "components": [ { "type": "EditorCodeGen" },
               { "type": "GenerateIcons", "fields": { "_materials": [ { "shader": "Lit" }, { "shader": "Unlit" } ],
                 "_meshRenderer": "Dome" } } ] })"});
    Steps(30, 1.0 / 30.0);
    // Comparing with an empty list, not just its size, prints the logged messages when the test
    // fails.
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto& icons = Get<Game::Effects::GenerateIcons>("Tools");
    EXPECT_EQ(icons.Materials().size(), 2u);
    EXPECT_NE(icons.MeshRendererToShow(), nullptr);
}

TEST_F(EffectsLevelTest, ABadFieldNamesTheFileObjectComponentAndField) {
    // "_to" gets two numbers where a position needs three.
    levels.texts["Test"] =
        R"({ "objects": [ { "name": "Saw", "components": [ { "type": "MoveFromTo", "fields": { "_to": [1, 2] } } ] } ] })";
    std::string error = world.LoadLevelNow("Test");
    EXPECT_NE(error.find(R"(Test.json: object "Saw", component MoveFromTo, field "_to")"),
              std::string::npos)
        << error;
}

}  // namespace
