#pragma once

#include "platform/backend_client.h"

#include <optional>
#include <string_view>

// One player's user data from the backend: the own record or another seat's.
class MyPlayerData {
  public:
    static constexpr std::string_view TitleFirstLoginKey = "TitleFirstLogin";
    static constexpr std::string_view TotalEarningsKey = "TotalEarnings";
    static constexpr std::string_view GamesPlayedKey = "GamesPlayed";
    static constexpr std::string_view TwoPlayerWinsKey = "TwoPlayerWins";
    static constexpr std::string_view FourPlayerWinsKey = "FourPlayerWins";
    static constexpr std::string_view PlayerName = "PlayerName";
    static constexpr std::string_view CoinsKey = "Coins";
    static constexpr std::string_view ChatsKey = "Chats";
    static constexpr std::string_view EmojiKey = "Emoji";
    static constexpr std::string_view AvatarIndexKey = "AvatarIndex";
    static constexpr std::string_view FortuneWheelLastFreeKey = "FortuneWheelLastFreeTime";

    // The placeholder that stands in before the first load: it has no map.
    MyPlayerData() = default;
    explicit MyPlayerData(UserData data);

    // Counters read 0 when missing or not a decimal integer; only the games count of the
    // placeholder is told apart, as -1.
    int GetCoins() const;
    int GetPlayedGamesCount() const;
    int GetTotalEarnings() const;
    int GetTwoPlayerWins() const;
    int GetFourPlayerWins() const;

    std::optional<UserData> data;

  private:
    int readInt(std::string_view key, int fallback) const;
};
