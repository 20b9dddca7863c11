/*
 * Checks that parseInt32 reads a whole text as one signed 32-bit decimal number or gives nothing,
 * never a partial result.
 */
#include "core/parse_int.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace {

struct ParseCase {
    std::string_view text;
    std::optional<std::int32_t> expected;
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Blanks are dropped at the ends only, and a single sign must touch the digits. 2147483648 is one
// more than kMax and must give nothing, not wrap or clamp.
const ParseCase kCases[] = {
    {"0", 0},
    {"5000", 5000},
    {"-17", -17},
    {"+5", 5},
    {"-0", 0},
    {"007", 7},
    {"  12  ", 12},
    {"\t7\r\n", 7},
    {" -3", -3},
    {"2147483647", kMax},
    {"-2147483648", kMin},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"+-5", std::nullopt},
    {"--5", std::nullopt},
    {"++5", std::nullopt},
    {"- 5", std::nullopt},
    {"1 2", std::nullopt},
    {"12a", std::nullopt},
    {"0x10", std::nullopt},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"fb", std::nullopt},
    {"1,000", std::nullopt},
};

TEST(ParseInt32Test, ReadsDecimalTextOrNothing) {
    for (const auto& [text, expected] : kCases)
        EXPECT_EQ(parseInt32(text), expected) << '"' << text << '"';
}

TEST(ParseInt32Test, StopsAtTheViewsEnd) {
    // The view of the first two characters has no terminator after it; reading on would give
    // 12345.
    constexpr std::string_view digits = "12345";
    EXPECT_EQ(parseInt32(digits.substr(0, 2)), 12);
}

} // namespace
