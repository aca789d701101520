// The registry: type names to factories and field lists.

#include <gtest/gtest.h>

#include "tests/engine/level/LevelTestComponents.h"

namespace {

using namespace Engine;
using namespace LevelTest;

TEST(ComponentRegistry, MapsNamesToFactoriesAndFieldLists) {
    ComponentRegistry registry;
    RegisterTestComponents(registry);
    const ComponentType* type = registry.Find("DerivedMarker");
    ASSERT_NE(nullptr, type);
    auto made = type->create();
    EXPECT_NE(nullptr, dynamic_cast<DerivedMarker*>(made.get()));
    EXPECT_EQ("DerivedMarker", made->TypeName());  // levels and messages use the registered name
    std::vector<std::string> fields;
    for (auto& f : type->fields) fields.push_back(f.name);
    EXPECT_EQ((std::vector<std::string>{"_id", "_extra"}), fields);  // inherited fields first
    EXPECT_EQ(nullptr, registry.Find("Nothing"));
}

TEST(ComponentRegistry, OneNameCannotStandForTwoTypes) {
    ComponentRegistry registry;
    registry.Register<Marker>("Marker");
    registry.Register<Marker>("Marker");  // registering again is harmless
    EXPECT_THROW(registry.Register<Probe>("Marker"), std::logic_error);
    EXPECT_NE(nullptr, dynamic_cast<Marker*>(registry.Find("Marker")->create().get()));
}

}  // namespace
