/*
 * Checks the seeded generator: equal seeds repeat their draws, ranges include both ends, and GUID
 * texts have the right form. Fixed seeds make each run draw the same values.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace engine {
namespace {

TEST(RandomTest, SameSeedSameDraws) {
    Random a(42);
    Random b(42);
    Random c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.rangeInclusive(1, 6);
        EXPECT_EQ(x, b.rangeInclusive(1, 6));
        // Two seeds may agree on a single die throw, so only one difference in 100 throws is asked
        // for.
        differs = differs || x != c.rangeInclusive(1, 6);
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, InclusiveRangesReachBothEndsAndNothingElse) {
    Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int x = random.rangeInclusive(0, 3);
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 3);
        seen.insert(x);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(random.rangeInclusive(5, 5), 5);
    EXPECT_EQ(random.rangeInclusive(INT32_MIN, INT32_MIN), INT32_MIN);
    // The full range holds 2^32 values, a count that does not fit in 32 bits. Any int is a valid
    // result, so only the call itself is exercised.
    const int wide = random.rangeInclusive(INT32_MIN, INT32_MAX);
    (void)wide;
    for (int i = 0; i < 1000; ++i) {
        const double d = random.rangeReal(2.0, 2.5);
        ASSERT_GE(d, 2.0);
        ASSERT_LE(d, 2.5);
    }
}

TEST(RandomTest, GuidTextIsAVersionFourGuid) {
    Random random(1);
    // The third group starts with the version digit 4, the fourth with one of the variant digits
    // 8, 9, a or b.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = random.guidText();
        EXPECT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
} // namespace engine
