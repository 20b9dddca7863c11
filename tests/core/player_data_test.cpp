#include "core/player_data.h"

#include "tests/support/fake_backend.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testing_support::userData;

struct Getter {
    const char* name;
    std::function<int(const MyPlayerData&)> read;
    std::string key;
};

const Getter kGetters[] = {
    {"GetCoins", &MyPlayerData::GetCoins, "Coins"},
    {"GetPlayedGamesCount", &MyPlayerData::GetPlayedGamesCount, "GamesPlayed"},
    {"GetTotalEarnings", &MyPlayerData::GetTotalEarnings, "TotalEarnings"},
    {"GetTwoPlayerWins", &MyPlayerData::GetTwoPlayerWins, "TwoPlayerWins"},
    {"GetFourPlayerWins", &MyPlayerData::GetFourPlayerWins, "FourPlayerWins"},
};

TEST(MyPlayerDataTest, PlaceholderHasNoMapAndFallbackCounters) {
    const MyPlayerData placeholder;
    EXPECT_FALSE(placeholder.data.has_value());
    EXPECT_EQ(placeholder.GetCoins(), 0);
    EXPECT_EQ(placeholder.GetPlayedGamesCount(), -1);
    EXPECT_EQ(placeholder.GetTotalEarnings(), 0);
    EXPECT_EQ(placeholder.GetTwoPlayerWins(), 0);
    EXPECT_EQ(placeholder.GetFourPlayerWins(), 0);
}

TEST(MyPlayerDataTest, EachCounterReadsItsOwnKey) {
    for (const auto& getter : kGetters) {
        const MyPlayerData record(userData({{getter.key, " -4321 "}, {"Other", "99"}}));
        EXPECT_EQ(getter.read(record), -4321) << getter.name;
    }
}

TEST(MyPlayerDataTest, MissingOrMalformedCountersReadZero) {
    for (const auto& getter : kGetters) {
        const MyPlayerData missing(userData({{"Other", "99"}}));
        EXPECT_EQ(getter.read(missing), 0) << getter.name;
        for (const char* bad : {"", "abc", "12.5", "4294967296"}) {
            const MyPlayerData malformed(userData({{getter.key, bad}}));
            EXPECT_EQ(getter.read(malformed), 0) << getter.name << " \"" << bad << '"';
        }
    }
}

// The counters' keys are proven by the getters above; these are the other keys.
TEST(MyPlayerDataTest, KeyConstantsAreTheBackendKeys) {
    EXPECT_EQ(MyPlayerData::TitleFirstLoginKey, "TitleFirstLogin");
    EXPECT_EQ(MyPlayerData::PlayerName, "PlayerName");
    EXPECT_EQ(MyPlayerData::ChatsKey, "Chats");
    EXPECT_EQ(MyPlayerData::EmojiKey, "Emoji");
    EXPECT_EQ(MyPlayerData::AvatarIndexKey, "AvatarIndex");
    EXPECT_EQ(MyPlayerData::FortuneWheelLastFreeKey, "FortuneWheelLastFreeTime");
}

} // namespace
