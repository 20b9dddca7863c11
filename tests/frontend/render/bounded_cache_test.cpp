#include "frontend/render/bounded_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Cache = frontend::BoundedCache<std::string, int>;

TEST(BoundedCache, TheLeastRecentlyUsedGoFirstWhenEntriesRunOut) {
    Cache cache(2, 100);
    cache.put("a", 1, 1);
    cache.put("b", 2, 1);
    ASSERT_NE(cache.find("a"), nullptr); // "a" is now the more recent
    cache.put("c", 3, 1);
    EXPECT_EQ(cache.find("b"), nullptr);
    ASSERT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(*cache.find("a"), 1);
    EXPECT_EQ(*cache.find("c"), 3);
    EXPECT_EQ(cache.size(), 2u);
}

TEST(BoundedCache, TheCostBudgetHoldsAndAReplacedValueCountsOnce) {
    Cache cache(10, 10);
    cache.put("a", 1, 4);
    cache.put("b", 2, 4);
    cache.put("a", 5, 4); // replaces, the cost stays 8
    EXPECT_EQ(cache.cost(), 8u);
    EXPECT_EQ(*cache.find("a"), 5);
    cache.put("c", 3, 4); // over 10: "b", the oldest, goes
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(cache.cost(), 8u);
    // One value over the whole budget is still kept, alone.
    cache.put("huge", 4, 50);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(*cache.find("huge"), 4);
    cache.clear();
    EXPECT_EQ(cache.cost(), 0u);
    EXPECT_EQ(cache.find("huge"), nullptr);
}

} // namespace
