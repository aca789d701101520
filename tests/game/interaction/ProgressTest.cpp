/*
 * Checks the static calls of Progress, which act on whichever Progress object was constructed
 * last. Each test therefore begins by creating one as a local, and the end of its scope
 * unregisters it, so no elements pass from one test to the next. The setters fill three separate
 * sets, and IsTrue picks the set to look in from a condition type. The last test nests two stores
 * to show what the static calls reach when stores overlap and when none is left.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/interaction/Progress.h"

namespace {

using Core::Model::ConditionType;
using Core::Model::ElementType;
using Core::Model::Progress;

TEST(Progress, TheThreeSetsAreIndependentAndOnlyGrow) {
    Progress progress;
    Progress::SetCollected(ElementType::Room1DrawerKey);
    // Adding the same element twice is allowed and leaves it collected.
    Progress::SetCollected(ElementType::Room1DrawerKey);
    Progress::SetFound(ElementType::None);
    EXPECT_TRUE(Progress::IsCollected(ElementType::Room1DrawerKey));
    EXPECT_FALSE(Progress::IsFound(ElementType::Room1DrawerKey));
    EXPECT_FALSE(Progress::IsActivated(ElementType::Room1DrawerKey));
    EXPECT_TRUE(Progress::IsFound(ElementType::None));  // None is an ordinary element
    Progress::SetActivated(ElementType::Room1DrawerKey);
    EXPECT_TRUE(Progress::IsCollected(ElementType::Room1DrawerKey));
    EXPECT_TRUE(Progress::IsActivated(ElementType::Room1DrawerKey));
}

TEST(Progress, IsTrueAsksTheSetItsConditionTypeNames) {
    Progress progress;
    Progress::SetFound(ElementType::NotesInBooks);
    Progress::SetCollected(ElementType::PrisonScrewdriver);
    Progress::SetActivated(ElementType::HexRune5);
    struct Case {
        ConditionType type;
        ElementType element;
        bool expected;
    };
    const Case cases[] = {
        {ConditionType::Found, ElementType::NotesInBooks, true},
        {ConditionType::Collected, ElementType::NotesInBooks, false},
        {ConditionType::Activated, ElementType::NotesInBooks, false},
        {ConditionType::Found, ElementType::PrisonScrewdriver, false},
        {ConditionType::Collected, ElementType::PrisonScrewdriver, true},
        {ConditionType::Activated, ElementType::HexRune5, true},
        {ConditionType::Found, ElementType::HexRune5, false},
    };
    for (const Case& c : cases) {
        // Packs both values into one number: the last two digits are the element as long as its
        // value stays below 100.
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + static_cast<int>(c.element));
        EXPECT_EQ(Progress::IsTrue(c.type, c.element), c.expected);
    }
}

TEST(Progress, AnUnknownConditionTypeIsAnOutOfRangeErrorNamingTheArgument) {
    Progress progress;
    try {
        Progress::IsTrue(static_cast<ConditionType>(3), ElementType::Piano);
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("conditionType"), std::string::npos) << e.what();
    }
}

TEST(Progress, ALaterStoreReplacesTheEarlierAndAFreedStoreIsNeverReached) {
    {
        Progress first;
        Progress::SetFound(ElementType::Piano);
        {
            Progress second;
            // The newer store starts empty and hides what was found through `first`.
            EXPECT_FALSE(Progress::IsFound(ElementType::Piano));
        }
        // The registered store went away with the inner scope; `first` is not brought back.
        EXPECT_FALSE(Progress::Exists());
    }
    // Both stores are gone here, so reading and writing each report the missing store.
    EXPECT_THROW(Progress::IsFound(ElementType::Piano), std::logic_error);
    EXPECT_THROW(Progress::SetFound(ElementType::Piano), std::logic_error);
}

}  // namespace
