/*
 * Builds small levels from JSON text in a world with the null render backend and checks what the
 * render components make of their fields. Text goes through Build to the loader, which finds the
 * component types in a registry that SetUp has to fill first, and comes back as root objects or as
 * an error message. The tests then read the components for their values, match messages against
 * expected fragments, and compare mesh and material pointers to see that one file is loaded as one
 * shared object. The mesh library is shared between levels, so the test that compares two ways of
 * loading has to empty it before each pass.
 */
#include <gtest/gtest.h>

#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/RenderTestWorld.h"

using namespace Engine;

namespace {

// The order of the members matters: _loader is constructed from _registry, so the registry has to
// be declared before it. Being last, the world is destroyed first, while the registry and the
// loader still exist.
class RenderLevel : public testing::Test {
protected:
    void SetUp() override {
        // The loader already exists at this point, but nothing is built until a test calls Build,
        // so the types are known in time.
        RegisterRenderComponents(_registry);
        RenderAssets::SetRoot(DUSKROOM_FIXTURES_DIR "/render/assets");
    }

    // Takes the objects as a comma-separated list without the outer brackets. No level file is
    // read: "room.json" is only the name that error messages give. Each call builds into the same
    // world, so objects from an earlier call in the test are still there.
    LevelSource::Result Build(const std::string& objects) {
        return _loader.BuildFromText(_t.world, "room.json", "{\"objects\": [" + objects + "]}");
    }

    ComponentRegistry _registry;
    LevelLoader _loader{_registry, "levels"};
    RenderTest::RenderTestWorld _t;
};

}  // namespace

// The six roots come back in the order of the text, and the indices below count on it: camera,
// wall, column, rat, picture, lamp.
TEST_F(RenderLevel, ReadsCamerasRenderersAndLightsWithTheirFields) {
    auto result = Build(R"(
      {"name": "Camera", "tag": "MainCamera", "components": [
         {"type": "Camera", "fields": {"_fieldOfView": 75, "_near": 0.1, "_far": 50, "_cullingMask": -129,
                                     "_depthTexture": true, "_postPass": {"shader": "Fog"}}}]},
      {"name": "Wall", "components": [
         {"type": "MeshRenderer", "fields": {"_mesh": "Quad", "_material": "materials/red.json"}}]},
      {"name": "Column", "components": [
         {"type": "MeshRenderer", "fields": {"_mesh": {"kind": "Cylinder", "sides": 6},
                                             "_material": {"colors": {"_Color": "#FF8000"}}}}]},
      {"name": "Rat", "components": [{"type": "MeshRenderer", "fields": {"_mesh": "meshes/wedge.obj",
                                                                        "_material": "materials/red.json"}}]},
      {"name": "Picture", "components": [
         {"type": "SpriteRenderer", "fields": {"_sprite": "textures/girl.png", "_size": [2, 3]}}]},
      {"name": "Lamp", "components": [
         {"type": "Light", "fields": {"_type": "Spot", "_range": 4, "_intensity": 2, "_spotAngle": 50}}]}
    )");
    ASSERT_EQ(result.error, "");
    // Stops the test before the indexing below if an object is lacking.
    ASSERT_EQ(result.roots.size(), 6u);
    auto* camera = result.roots[0]->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 75.0f);
    // The mask -129 has every bit set but bit 7 (-129 is ~128), so layer 7 is hidden and layer 0
    // is seen.
    EXPECT_FALSE(camera->SeesLayer(7));
    EXPECT_TRUE(camera->SeesLayer(0));
    ASSERT_NE(camera->PostPass(), nullptr);
    EXPECT_EQ(camera->PostPass()->ShaderName(), "Fog");

    auto* wall = result.roots[1]->GetComponent<MeshRenderer>();
    auto* rat = result.roots[3]->GetComponent<MeshRenderer>();
    EXPECT_EQ(wall->Source().kind, MeshKind::Quad);
    // Compares pointers, not contents: two equal copies of the material would fail.
    EXPECT_EQ(wall->SharedMaterial(), rat->SharedMaterial()) << "one file, one shared material";
    EXPECT_FLOAT_EQ(wall->SharedMaterial()->GetColor(ShaderProperty::Id("_Color")).r, 0.8f);
    EXPECT_FLOAT_EQ(wall->SharedMaterial()->GetFloat(ShaderProperty::Id("_Transition")), 0.25f);
    // Extents are half sizes, so the wedge is 2 units wide.
    EXPECT_NEAR(rat->LocalBounds().extents.x, 1.0f, 1e-5f);

    auto* column = result.roots[2]->GetComponent<MeshRenderer>();
    EXPECT_EQ(column->Source().sides, 6);
    // The green part of "#FF8000" is hex 80, which is 128 of 255.
    EXPECT_FLOAT_EQ(column->SharedMaterial()->GetColor(ShaderProperty::Id("_Color")).g,
                    128.0f / 255.0f);

    auto* sprite = result.roots[4]->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sprite->Sprite(), "textures/girl.png");
    // Half of the height of 3 given in "_size".
    EXPECT_FLOAT_EQ(sprite->LocalBounds().extents.y, 1.5f);

    auto* lamp = result.roots[5]->GetComponent<Light>();
    EXPECT_EQ(lamp->Type(), LightType::Spot);
    EXPECT_FLOAT_EQ(lamp->SpotAngle(), 50.0f);
}

TEST_F(RenderLevel, BadRenderFieldsNameTheFileObjectAndField) {
    struct Case {
        const char* component;
        // Each part is searched for on its own, so their order in the message doesn't matter.
        std::vector<const char*> messageParts;
    } cases[] = {
        {R"({"type": "MeshRenderer", "fields": {"_material": "materials/missing.json"}})",
         {"room.json", "Thing", "_material", "missing.json", "cannot be opened"}},
        {R"({"type": "MeshRenderer", "fields": {"_material": "materials/broken.json"}})",
         {"room.json", "Thing", "_material", "colors._Color"}},
        {R"({"type": "MeshRenderer", "fields": {"_material": "../secrets.json"}})",
         {"Thing", "_material", "leaves the assets folder"}},
        // Cut at the NUL, the path would open the good material and mesh before it.
        {R"({"type": "MeshRenderer", "fields": {"_material": "materials/red.json\u0000.png"}})",
         {"Thing", "_material", "\"materials/red.json\\x00.png\" holds a NUL byte"}},
        {R"({"type": "MeshRenderer", "fields": {"_mesh": "meshes/wedge.obj\u0000"}})",
         {"Thing", "_mesh", "\"meshes/wedge.obj\\x00\""}},
        {R"({"type": "MeshRenderer", "fields": {"_material": {"colour": [1, 0, 0]}}})",
         {"Thing", "_material", "colour", "unknown key"}},
        {R"({"type": "MeshRenderer", "fields": {"_mesh": "Hexagon"}})",
         {"Thing", "_mesh", "unknown value \"Hexagon\""}},
        {R"({"type": "MeshRenderer", "fields": {"_mesh": {"kind": "Cylinder", "sides": 2}}})",
         {"Thing", "sides", "between 3 and 256"}},
        {R"({"type": "MeshRenderer", "fields": {"_mesh": "meshes/none.obj"}})",
         {"Thing", "_mesh", "none.obj"}},
        {R"({"type": "Light", "fields": {"_type": "Directional"}})",
         {"Thing", "_type", "Directional"}},
        {R"({"type": "SpriteRenderer", "fields": {"_sprite": "textures/none.png"}})",
         {"Thing", "_sprite", "none.png", "does not exist"}},
        {R"({"type": "MeshRenderer", "fields": {"_material": {"textures": {"_MainTex": "textures/none.png"}}}})",
         {"Thing", "_material", "textures._MainTex", "does not exist"}},
    };
    for (const auto& c : cases) {
        // Wraps the component in an object called "Thing", the name that the messages have to
        // repeat.
        auto result =
            Build(std::string(R"({"name": "Thing", "components": [)") + c.component + "]}");
        SCOPED_TRACE(c.component);
        // A case that builds without an error ends the whole test here, so the later cases are not
        // tried.
        ASSERT_FALSE(result.error.empty());
        for (const char* part : c.messageParts)
            EXPECT_NE(result.error.find(part), std::string::npos) << result.error;
    }
}

// Runs the same two levels twice, first with meshes read as they are needed and then with the
// prefetch, and expects the same sharing, bounds and error text from both.
TEST_F(RenderLevel, MeshesReadAheadAreTheOnesTheLevelIsBuiltWithAndFailAlike) {
    const std::string objects = R"(
      {"name": "A", "components": [{"type": "MeshRenderer", "fields": {"_mesh": "meshes/wedge.obj"}}]},
      {"name": "B", "components": [{"type": "MeshRenderer", "fields": {"_mesh": "meshes/wedge.obj"}}]})";
    const std::string missing =
        R"({"name": "Thing", "components": [{"type": "MeshRenderer", "fields": {"_mesh": "meshes/none.obj"}}]})";
    std::string errors[2];
    // The order matters: once set, the prefetch stays on the loader, so the pass without it has to
    // come first.
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "read ahead" : "read when built");
        // Without this the second pass would find the wedge left in the library by the first, and
        // reading ahead would not be tested.
        MeshLibrary::Clear();
        if (ahead) _loader.SetPrefetch(MeshLibrary::PrefetchNamedIn);
        auto result = Build(objects);
        ASSERT_EQ(result.error, "");
        const auto& a = result.roots[0]->GetComponent<MeshRenderer>()->Mesh();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a, result.roots[1]->GetComponent<MeshRenderer>()->Mesh()) << "one file, one mesh";
        EXPECT_NEAR(result.roots[0]->GetComponent<MeshRenderer>()->LocalBounds().extents.x, 1.0f,
                    1e-5f);
        // The bool serves as the index: 0 without the prefetch, 1 with it.
        errors[ahead] = Build(missing).error;
    }
    // Two empty messages would also be equal, so one is first checked for the file's name.
    EXPECT_NE(errors[1].find("none.obj"), std::string::npos) << errors[1];
    EXPECT_EQ(errors[0], errors[1]);
}

TEST_F(RenderLevel, ALoadedRendererDrawsEachMeshItIsGivenLater) {
    auto result = Build(R"({"name": "Rat", "components": [{"type": "MeshRenderer", "fields":
                              {"_mesh": "meshes/wedge.obj", "_material": "materials/red.json"}}]})");
    ASSERT_EQ(result.error, "");
    auto* rat = result.roots[0]->GetComponent<MeshRenderer>();
    // Kept to compare with the renderer's mesh after it has been changed and set back.
    const auto wedge = rat->Mesh();
    ASSERT_NE(wedge, nullptr);
    EXPECT_NEAR(rat->LocalBounds().extents.x, 1.0f, 1e-5f);
    // The bounds have to follow the mesh: the half width drops from the wedge's 1.0 to the box's
    // 0.5.
    rat->SetMesh(MeshKind::Box);
    EXPECT_NE(rat->Mesh(), wedge);
    EXPECT_NEAR(rat->LocalBounds().extents.x, 0.5f, 1e-5f) << "the unit box's";
    rat->SetObjMesh("meshes/wedge.obj");
    EXPECT_EQ(rat->Mesh(), wedge) << "the same file, the same shared mesh";
    ScopedCapture capture;
    // Here a bad file is reported in the log, as there is no result to carry an error as there is
    // for a level. The renderer ends up with no mesh instead of keeping the wedge it had.
    rat->SetObjMesh("meshes/missing.obj");
    EXPECT_EQ(rat->Mesh(), nullptr);
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "missing.obj"));
}
