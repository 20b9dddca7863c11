/*
 * Pins the texts of the game types and modes, which must match the enumerator names because a
 * matchmaking property is joined from them.
 */
#include "core/game_types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GameTypesTest, NamesAreTheMemberNames) {
    EXPECT_EQ(gameTypeName(MyGameType::TwoPlayer), "TwoPlayer");
    EXPECT_EQ(gameTypeName(MyGameType::FourPlayer), "FourPlayer");
    EXPECT_EQ(gameTypeName(MyGameType::Private), "Private");
    EXPECT_EQ(gameModeName(MyGameMode::Classic), "Classic");
    EXPECT_EQ(gameModeName(MyGameMode::Master), "Master");
    EXPECT_EQ(gameModeName(MyGameMode::Quick), "Quick");
}

TEST(GameTypesTest, NamesComposeTheMatchmakingProperty) {
    // Mode, type and number are joined in this order without separators.
    const std::string property = std::string(gameModeName(MyGameMode::Classic)) +
                                 std::string(gameTypeName(MyGameType::TwoPlayer)) + "500";
    EXPECT_EQ(property, "ClassicTwoPlayer500");
}

} // namespace
