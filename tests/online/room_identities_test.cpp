#include "online/room_identities.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(RoomIdentitiesTest, TheMatchKeyJoinsModeTypeAndStake) {
    EXPECT_EQ(matchKey(MyGameMode::Classic, MyGameType::TwoPlayer, 500), "ClassicTwoPlayer500");
    EXPECT_EQ(matchKey(MyGameMode::Quick, MyGameType::FourPlayer, 5000000),
              "QuickFourPlayer5000000");
    EXPECT_NE(matchKey(MyGameMode::Master, MyGameType::TwoPlayer, 500),
              matchKey(MyGameMode::Master, MyGameType::TwoPlayer, 2000))
        << "different stakes never meet";
}

TEST(RoomIdentitiesTest, PrivateCodesAreEightDigitsWithLeadingZerosPossible) {
    engine::Random random(5);
    bool leadingZero = false;
    for (int i = 0; i < 500; ++i) {
        const std::string code = drawPrivateCode(random);
        ASSERT_EQ(code.size(), 8u);
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
        leadingZero = leadingZero || code[0] == '0';
    }
    EXPECT_TRUE(leadingZero);
}

TEST(RoomIdentitiesTest, ABotNeverGetsTheLastPicture) {
    engine::Random random(9);
    const std::vector<Picture> avatars = {"a0", "a1", "a2"};
    std::set<Picture> given;
    for (int i = 0; i < 300; ++i) {
        const BotIdentity bot = drawBot(2, random, avatars);
        EXPECT_EQ(bot.id, "_BOT2");
        ASSERT_EQ(bot.name.size(), 11u) << bot.name;
        EXPECT_EQ(bot.name.rfind("Guest", 0), 0u);
        const int number = std::stoi(bot.name.substr(5));
        EXPECT_GE(number, 100000);
        EXPECT_LE(number, 999998);
        given.insert(bot.picture);
    }
    EXPECT_EQ(given, (std::set<Picture>{"a0", "a1"}));
    EXPECT_TRUE(drawBot(0, random, {"only"}).picture.empty()) << "a table of one gives none";
}

} // namespace
