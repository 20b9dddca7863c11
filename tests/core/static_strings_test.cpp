/*
 * Pins the constant tables and texts of StaticStrings. Several tables are read side by side
 * through one index, so their lengths are fixed first, then the pairing of stakes with labels,
 * then chosen texts. A change to a table's length or to a pinned text has to be made here as well.
 */
#include "core/static_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

using S = StaticStrings;

TEST(StaticStringsTest, TablesIndexedTogetherHaveTheirLengths) {
    EXPECT_EQ(S::bidValues.size(), 8u);
    EXPECT_EQ(S::bidValuesStrings.size(), 8u);
    EXPECT_EQ(S::chatNames.size(), 6u);
    EXPECT_EQ(S::chatPrices.size(), 6u);
    EXPECT_EQ(S::emojisPrices.size(), 5u);
    EXPECT_EQ(S::chatMessages.size(), 18u);
    EXPECT_EQ(S::chatMessagesExtended.size(), 6u);
    // Six packs of six phrases are checked, 36 in all, and an empty phrase fails even when the
    // lengths are right.
    for (const auto& pack : S::chatMessagesExtended) {
        EXPECT_EQ(pack.size(), 6u);
        for (std::string_view phrase : pack)
            EXPECT_FALSE(phrase.empty());
    }
}

TEST(StaticStringsTest, StakesAscendWithTheirLabels) {
    const std::pair<int, std::string_view> ends[] = {
        {500, "500"}, {10000, "10k"}, {1000000, "1M"}, {5000000, "5M"}};
    for (const auto& [value, label] : ends) {
        const auto at = std::find(S::bidValues.begin(), S::bidValues.end(), value);
        // Must stop the test: an end iterator would give index 8 below, one past the last of the
        // eight labels.
        ASSERT_NE(at, S::bidValues.end()) << value;
        // The position of the value picks the label, so the place where 10000 stands must hold
        // "10k" in the other table.
        EXPECT_EQ(S::bidValuesStrings[at - S::bidValues.begin()], label);
    }
    EXPECT_TRUE(std::is_sorted(S::bidValues.begin(), S::bidValues.end()));
}

TEST(StaticStringsTest, TextsAreExact) {
    // Compared character by character, so spelling and punctuation count. First, middle and last
    // entries also reveal a shifted table.
    const std::pair<std::string_view, std::string_view> texts[] = {
        {S::facebookShareLinkTitle, "I'm playing Ludo Zorvi!. Available on Android and iOS."},
        {S::ShareScreenShotText,
         "I finished game in Ludo Zorvi. It's my score :-) Join me and download Ludo Zorvi:"},
        {S::chatMessages.front(), "Please don't kill"},
        {S::chatMessages[10], "Remove Blockade"},
        {S::chatMessages.back(), "Nice move"},
        {S::chatNames[3], "Gags"},
        {S::chatMessagesExtended[0][2], "I know you have it in you!"},
        {S::chatMessagesExtended[1][0], ":)"},
        {S::chatMessagesExtended[3][3], "O'RLY?!"},
        {S::chatMessagesExtended[5][5], "Of course"},
        {S::FriendsRequestesKey, "EnableFriendsRequestes"},
        {S::PrivateRoomKey, "EnablePrivateRoomRequestes"},
        {S::LastFreeTurnTimeTicksKey, "LastFreeTurnTimeTicks"},
    };
    for (const auto& [actual, expected] : texts)
        EXPECT_EQ(actual, expected);
}

} // namespace
