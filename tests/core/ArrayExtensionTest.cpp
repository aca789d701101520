/*
 * Draws random elements from vectors of no, one and three elements. The draws from filled vectors
 * run while a local Engine::Services is alive, which holds the random source; the draws from empty
 * vectors run without one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ArrayExtension.h"
#include "engine/random/Random.h"
#include "engine/scene/Services.h"

namespace {

using Core::ArrayExtension;

TEST(ArrayExtension, OneElementIsAlwaysChosen) {
    Engine::Services services;
    std::vector<std::string> one{"only"};
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ArrayExtension::GetRandom(one), "only");
}

TEST(ArrayExtension, AnEmptyArrayGivesNoElement) {
    // The fallback is the element type's empty value, so a caller with a vector of int cannot tell
    // an empty vector from a drawn 0.
    EXPECT_EQ(ArrayExtension::GetRandom(std::vector<std::shared_ptr<int>>{}), nullptr);
    EXPECT_EQ(ArrayExtension::GetRandom(std::vector<std::string>{}), "");
    EXPECT_EQ(ArrayExtension::GetRandom(std::vector<int>{}), 0);
}

TEST(ArrayExtension, EveryElementCanComeOut) {
    Engine::Services services;  // its random source starts from the same seed every time
    std::vector<int> values{10, 20, 30};
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        int v = ArrayExtension::GetRandom(values);
        ASSERT_TRUE(v == 10 || v == 20 || v == 30) << v;
        seen.insert(v);
    }
    // A set drops repeats, so size 3 means that each of 10, 20 and 30 came out at least once.
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
