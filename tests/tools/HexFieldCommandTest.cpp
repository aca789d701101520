// duskroom-hexfield, the hexagon field's authoring command, on a small hall in a scratch folder:
// the 900 columns it writes load as the game loads them, sit on the lattice and carry the
// template's components; the rest of the file is kept and a second run replaces, not adds.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/EngineComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/hexagons/RandomizeCubes.h"
#include "tests/app/RunProcess.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::RunProcess;

const std::string Command = TestSupport::BuiltProgram("tools/duskroom-hexfield");

// The tests index into this text, so its order matters: Field is objects[1].children[0], and in
// the template MeshRenderer is component 0 and BoxCollider component 1. Lamp plays no part in the
// field; it is there to show that other objects survive the rewrite.
const char* Hall = R"({ "name": "Hall", "objects": [
  { "name": "Template", "active": false, "scale": [1.7, 3, 1.7], "components": [
      { "type": "MeshRenderer", "fields": { "_mesh": { "kind": "Cylinder", "sides": 6 }, "_material": { "colors": { "_Color": [0.3, 0.3, 0.4, 1] } } } },
      { "type": "BoxCollider", "fields": { "_size": [0.76, 1, 0.76] } } ] },
  { "name": "Room", "children": [
      { "name": "Field", "components": [ { "type": "RandomizeCubes", "fields": { "_prefab": "Template", "size": 0.5 } } ] } ] },
  { "name": "Lamp", "position": [1, 8, 2], "components": [ { "type": "Light" } ] } ] })";

class HexFieldCommand : public testing::Test {
protected:
    void SetUp() override {
        scratch = TestSupport::ScratchFolder("hexfield");
        // The command looks for assets beside the folder that holds the level file, so the level
        // needs a folder of its own inside scratch.
        fs::create_directories(scratch / "levels");
        Write(Hall);
    }
    void TearDown() override { fs::remove_all(scratch); }
    fs::path File() const { return scratch / "levels" / "Hall.json"; }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command starts. Opening it also truncates, so a later Write replaces the whole level.
    void Write(const std::string& text) { std::ofstream(File()) << text; }
    std::string Read() const {
        std::ifstream in(File());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TestSupport::ProcessResult Run(std::vector<std::string> extra = {}) {
        std::vector<std::string> args{File().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunProcess(Command, args, scratch);
    }

    fs::path scratch;
};

TEST_F(HexFieldCommand, WritesNineHundredColumnsOnTheLatticeThatLoadAsTheGameLoadsThem) {
    auto result = Run();
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("900 columns written into \"Field\""), std::string::npos)
        << result.out;

    Engine::ComponentRegistry registry;
    Engine::RegisterEngineComponents(registry);
    Game::RegisterComponents(registry);
    Engine::LevelLoader loader(registry, (scratch / "levels").string());
    Engine::World world;
    // The written file goes through the real loader and both component registrations; an empty
    // string from LoadLevelNow means no error.
    world.SetLevelSource(&loader);
    ASSERT_EQ(world.LoadLevelNow("Hall"), "");
    Engine::SceneObject* field = world.Find("Room/Field");
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->Children().size(), 900u);
    EXPECT_NE(world.Find("Lamp"), nullptr) << "the rest of the level is kept";
    // size 0.5: the lattice steps are (0.6495, -+0.375); the file keeps two decimals.
    struct Case {
        const char* name;
        // Column "i  j", with two spaces in the name, stands at x = (i + j) * 0.6495 and z = (i -
        // j) * 0.375. For "7  20" that is 27 * 0.6495 = 17.54 and -13 * 0.375 = -4.875; for "29
        // 29" it is 58 * 0.6495 = 37.67 and 0.
        float x, z;
    } cases[] = {{"0  0", 0, 0},
                 {"0  1", 0.65f, -0.375f},
                 {"1  0", 0.65f, 0.375f},
                 {"29  29", 37.67f, 0},
                 {"7  20", 17.54f, -4.875f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::SceneObject* column = world.Find(std::string("Room/Field/") + c.name);
        ASSERT_NE(column, nullptr);
        // Room and Field are given no pose in Hall, so the world position read here is the local
        // one written in the file.
        const glm::vec3 p = column->GetTransform().Position();
        // Rounding to two decimals moves a coordinate by at most 0.005; the rest of the tolerance
        // is for float error.
        EXPECT_NEAR(p.x, c.x, 0.006f);
        EXPECT_NEAR(p.y, 0.0f, 1e-6f);
        EXPECT_NEAR(p.z, c.z, 0.006f);
        // The heading must be 30 degrees plus a multiple of 60: 90 gives 90 - 30 + 360 = 420,
        // which leaves 0. Adding 360 keeps the dividend from going negative for small or negative
        // angles, and 0.06 covers the rounding to one decimal.
        EXPECT_NEAR(std::fmod(column->GetTransform().EulerAngles().y - 30.0f + 360.0f, 60.0f), 0.0f,
                    0.06f);
        // The scale is copied from the template without rounding, so it can be compared exactly.
        EXPECT_EQ(column->GetTransform().LocalScale(), glm::vec3(1.7f, 3, 1.7f));
        EXPECT_EQ(column->GetComponents<Engine::MeshRenderer>().size(), 1u);
        EXPECT_NE(column->GetComponent<Engine::BoxCollider>(), nullptr)
            << "every template component is copied";
    }
}

TEST_F(HexFieldCommand, ASecondRunReplacesTheColumnsAndTheSameSeedGivesTheSameFile) {
    ASSERT_EQ(Run({"--seed", "5"}).exitCode, 0);
    const std::string first = Read();
    // This run starts from a file that already holds columns, the first one from the bare hall.
    // Equal text therefore also shows that the old columns leave no trace.
    ASSERT_EQ(Run({"--seed", "5"}).exitCode, 0);
    EXPECT_EQ(Read(), first) << "replaced, not added to";
    ASSERT_EQ(Run({"--seed", "6"}).exitCode, 0);
    EXPECT_NE(Read(), first) << "another seed turns the columns otherwise";
    // Three runs have written by now, so columns that piled up would give 2700.
    EXPECT_EQ(nlohmann::json::parse(Read())["objects"][1]["children"][0]["children"].size(), 900u);
}

TEST_F(HexFieldCommand, AnInnerMeshGoesToTheColumnsOffTheBorderOnly) {
    // This is the assets folder the command derives from the level's path: two steps up from
    // Hall.json, then assets.
    fs::create_directories(scratch / "assets" / "meshes");
    std::ofstream(scratch / "assets" / "meshes" / "Inner.obj")
        << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    auto result = Run({"--inner-mesh", "meshes/Inner.obj"});
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto level = nlohmann::json::parse(Read());
    const auto& columns = level["objects"][1]["children"][0]["children"];
    ASSERT_EQ(columns.size(), 900u);
    int inner = 0;
    for (const auto& column : columns) {
        const std::string name = column["name"];
        const auto& mesh = column["components"][0]["fields"]["_mesh"];
        // The space in each pattern keeps whole numbers apart: "5  10" ends in "10" but not in "
        // 0", and "10  5" does not begin with "0 ".
        const bool border = name.rfind("0 ", 0) == 0 || name.rfind("29 ", 0) == 0 ||
                            name.ends_with(" 0") || name.ends_with(" 29");
        SCOPED_TRACE(name);
        if (border) {
            // The template's mesh is an inline object while the inner one is a path string, so the
            // JSON type tells them apart.
            ASSERT_TRUE(mesh.is_object()) << "the template's own mesh";
        } else {
            ASSERT_EQ(mesh, "meshes/Inner.obj");
            ++inner;
        }
        // Swapping the mesh must not cost a column its other components.
        ASSERT_EQ(column["components"][1]["type"], "BoxCollider");
    }
    // Of 30 rows and 30 columns the outer ones drop out on both sides, leaving 28 * 28 = 784 inner
    // columns and 116 on the border.
    EXPECT_EQ(inner, 28 * 28);

    const std::string before = Read();
    // The mesh is checked before the level is loaded, and the file is opened for writing only at
    // the very end, so a failure here cannot touch it.
    result = Run({"--inner-mesh", "meshes/Missing.obj"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("--inner-mesh: no file \"meshes/Missing.obj\""), std::string::npos)
        << result.err;
    EXPECT_EQ(Read(), before) << "left alone";
}

TEST_F(HexFieldCommand, ALevelWithoutAFieldOrWithABadTemplateIsRefusedAndLeftAlone) {
    const std::string noField = R"({ "name": "Hall", "objects": [ { "name": "Lamp" } ] })";
    Write(noField);
    auto result = Run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("no object has a RandomizeCubes with a _prefab"), std::string::npos)
        << result.err;
    // The text itself is compared: the command's own writer would drop the spaces inside the
    // braces and add a final newline, so even an unchanged level written back would show.
    EXPECT_EQ(Read(), noField);

    const std::string badTemplate =
        R"({ "name": "Hall", "objects": [ { "name": "Field", "components": [
        { "type": "RandomizeCubes", "fields": { "_prefab": "Nowhere" } } ] } ] })";
    Write(badTemplate);
    result = Run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("field _prefab: no object \"Nowhere\""), std::string::npos)
        << result.err;
    EXPECT_EQ(Read(), badTemplate);

    // Wrong usage exits with 2, a level that is refused with 1.
    EXPECT_EQ(RunProcess(Command, {}, scratch).exitCode, 2) << "no file named";
}

}  // namespace
