/*
 * Checks that ListPool hands back returned lists in last-in, first-out order, emptied but with
 * their storage kept.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/ListPool.h"

namespace {

using Core::Service::Reactive::ListPool;

// A type of its own, so no other user of the pool disturbs the counts.
struct Item {
    int value = 0;
};
using Pool = ListPool<Item>;

TEST(ListPool, GivesBackTheListReturnedLastEmptiedWithItsStorage) {
    // The count belongs to the pool type, not to an object, so the later counts hold only from an
    // empty start.
    ASSERT_EQ(Pool::FreeCount(), 0u);
    std::vector<Item> first = Pool::Pull();
    std::vector<Item> second = Pool::Pull();
    first.assign(3, Item{1});
    second.assign(5, Item{2});
    // Moving a vector passes its buffer on, so these addresses identify the two lists after their
    // trip through the pool.
    const Item* firstStorage = first.data();
    const Item* secondStorage = second.data();

    Pool::Return(std::move(first));
    Pool::Return(std::move(second));
    EXPECT_EQ(Pool::FreeCount(), 2u);

    std::vector<Item> again = Pool::Pull();
    EXPECT_EQ(again.data(), secondStorage);
    EXPECT_TRUE(again.empty());
    EXPECT_GE(again.capacity(), 5u);
    std::vector<Item> older = Pool::Pull();
    EXPECT_EQ(older.data(), firstStorage);
    EXPECT_EQ(Pool::FreeCount(), 0u);
    EXPECT_TRUE(Pool::Pull().empty()) << "an empty pool makes a new list";
}

}  // namespace
