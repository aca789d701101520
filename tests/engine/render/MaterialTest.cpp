/*
 * Checks where a renderer's drawing values come from: a material shared between renderers, an
 * instance of its own made on demand, a property block laid over either, and global shader values.
 * Values are keyed by an integer id looked up from the property's name, so each group of tests
 * starts from those ids. The order of calls matters throughout, since asking a renderer for its
 * material can itself replace the one it holds.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/PropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"
#include "tests/engine/render/RenderTestWorld.h"

using namespace Engine;
using RenderTest::RenderTestWorld;

TEST(ShaderPropertyId, IsStablePerNameAndDistinctAcrossNames) {
    static const int Transition = ShaderProperty::Id("_Transition");
    EXPECT_EQ(ShaderProperty::Id("_Transition"), Transition);
    EXPECT_NE(ShaderProperty::Id("_Power"), Transition);
    EXPECT_EQ(ShaderProperty::Name(Transition), "_Transition");
    // No name is registered under -1, and the lookup answers with an empty name rather than
    // failing.
    EXPECT_EQ(ShaderProperty::Name(-1), "");
}

TEST(RendererMaterial, OwnInstanceIsMadeOnceOnFirstUseAndTheSharedOneStaysUntouched) {
    RenderTestWorld t;
    static const int Transition = ShaderProperty::Id("_Transition");
    auto shared = std::make_shared<Material>("Wall");
    shared->SetFloat(Transition, 0.25f);
    MeshRenderer& wall = t.AddBox("Wall", {0, 0, 5});
    MeshRenderer& neighbour = t.AddBox("Neighbour", {0, 0, 5});
    wall.SetSharedMaterial(shared);
    neighbour.SetSharedMaterial(shared);
    // This has to come before GetMaterial, because that call is what makes the instance; assigning
    // a shared material alone must not.
    EXPECT_FALSE(wall.HasOwnMaterial());

    std::shared_ptr<Material> own = wall.GetMaterial();
    EXPECT_NE(own, shared);
    EXPECT_EQ(wall.SharedMaterial(), own) << "the instance becomes the renderer's material";
    EXPECT_EQ(own->Name(), "Wall (Instance)");
    EXPECT_FLOAT_EQ(own->GetFloat(Transition), 0.25f) << "made from the shared one";
    EXPECT_EQ(wall.GetMaterial(), own) << "made once";

    own->SetFloat(Transition, 1.0f);
    // The instance now holds 1.0 while the original keeps 0.25, which shows the values were copied
    // and not referenced.
    EXPECT_FLOAT_EQ(shared->GetFloat(Transition), 0.25f);
    EXPECT_EQ(neighbour.SharedMaterial(), shared);

    // Giving the renderer a material whole drops the instance; the next use makes a new one.
    wall.SetSharedMaterial(shared);
    EXPECT_FALSE(wall.HasOwnMaterial());
    // The test still holds the first instance through own, so a new one cannot land at the same
    // address and the comparison is meaningful.
    EXPECT_NE(wall.GetMaterial(), own);
}

TEST(RendererMaterial, OneInstanceCanBeGivenToSeveralRenderers) {
    RenderTestWorld t;
    auto shared = std::make_shared<Material>("Stairs");
    MeshRenderer& first = t.AddBox("First", {0, 0, 0});
    MeshRenderer& second = t.AddBox("Second", {0, 0, 0});
    first.SetSharedMaterial(shared);
    second.SetSharedMaterial(shared);
    std::shared_ptr<Material> cloned = first.GetMaterial();
    // SetMaterial hands over an instance as the renderer's own. SetSharedMaterial would leave it
    // marked as shared, and the next GetMaterial would copy it.
    second.SetMaterial(cloned);
    EXPECT_EQ(second.GetMaterial(), cloned) << "an assigned instance is not copied again";
}

TEST(RendererMaterial, WithoutAMaterialGetMaterialMakesADefaultOne) {
    RenderTestWorld t;
    MeshRenderer& box = t.AddBox("Box", {0, 0, 0});
    ASSERT_NE(box.GetMaterial(), nullptr);
    EXPECT_EQ(box.GetMaterial()->ShaderName(), "Lit");
}

TEST(RendererPropertyBlock, OverridesPerRendererAndIsCopiedWhenApplied) {
    RenderTestWorld t;
    static const int Offset = ShaderProperty::Id("_Offset");
    static const int Scale = ShaderProperty::Id("_Scale");
    auto shared = std::make_shared<Material>("Column");
    shared->SetFloat(Offset, 3.0f);
    MeshRenderer& a = t.AddBox("A", {0, 0, 0});
    MeshRenderer& b = t.AddBox("B", {0, 0, 0});
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    PropertyBlock block;
    block.SetFloat(Offset, 10.0f);
    a.SetPropertyBlock(block);
    // The same block is changed and used again after a has received it: a must stay at Offset 10
    // without a Scale, while b gets Offset 20 and Scale 0.5.
    block.SetFloat(Offset, 20.0f);
    block.SetFloat(Scale, 0.5f);
    b.SetPropertyBlock(block);

    EXPECT_FLOAT_EQ(a.Block().GetFloat(Offset), 10.0f)
        << "later changes to the block do not reach a";
    EXPECT_FALSE(a.Block().HasFloat(Scale));
    EXPECT_FLOAT_EQ(b.Block().GetFloat(Offset), 20.0f);
    EXPECT_FLOAT_EQ(shared->GetFloat(Offset), 3.0f) << "the material is not copied or changed";
    EXPECT_FALSE(a.HasOwnMaterial());

    PropertyBlock readBack;
    b.GetPropertyBlock(readBack);
    EXPECT_FLOAT_EQ(readBack.GetFloat(Scale), 0.5f);

    // Applying a block replaces the earlier one whole.
    PropertyBlock scaleOnly;
    scaleOnly.SetFloat(Scale, 1.0f);
    b.SetPropertyBlock(scaleOnly);
    // The earlier block held Offset 20. Merging would have kept it, so its absence shows that the
    // new block replaced the old one.
    EXPECT_FALSE(b.Block().HasFloat(Offset));
    b.ClearPropertyBlock();
    EXPECT_FALSE(b.HasPropertyBlock());
}

TEST(ShaderGlobals, AreReadBackByNameOrIdAndFallBackWhenUnset) {
    Engine::Services services;
    static const int Brightness = ShaderProperty::Id("_brightness");
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Brightness, 1.0f), 1.0f);
    Shader::SetGlobalFloat("_brightness", 1.4f);
    // The stored 1.4 differs from the fallback 1.0, so this cannot pass by returning the fallback.
    // It also shows that setting by name and reading by id reach the same value.
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Brightness, 1.0f), 1.4f);
    Shader::SetGlobalColor("_AmbientColor", {0.1f, 0.2f, 0.3f, 1.0f});
    EXPECT_FLOAT_EQ(Shader::GetGlobalColor(ShaderProperty::Id("_AmbientColor")).g, 0.2f);
    Shader::ClearGlobals();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Brightness, 1.0f), 1.0f);
}
