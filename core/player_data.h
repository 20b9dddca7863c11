#pragma once

#include "core/picture.h"
#include "platform/backend_client.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Key -> value text, as a write sends it; keys not named keep their stored values.
using UserDataUpdate = std::map<std::string, std::string>;
// Key -> value text in a fixed order.
using UserDataEntries = std::vector<std::pair<std::string, std::string>>;

// One player's user data from the backend: the own record or another seat's. Every write goes
// out with public read permission, so that other clients can show the player's name, picture
// and statistics.
//
// What a getter reads when its key is missing, or when the record is the placeholder that has
// no map: counters read 0, except that the placeholder's games count is -1; a counter that is
// not a decimal 32-bit integer reads 0 as well. "AvatarIndex" and "Chats" read "", "Emoji"
// reads "error", "PlayerName" reads "Error", and the last free spin is recorded as now.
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
    // The "AvatarIndex" of a player shown with his social-network picture.
    static constexpr std::string_view SocialAvatarIndex = "fb";
    // The address of that picture; not in every record.
    static constexpr std::string_view PlayerAvatarUrlKey = "PlayerAvatarUrl";
    static constexpr std::string_view FortuneWheelLastFreeKey = "FortuneWheelLastFreeTime";

    // The placeholder that stands in before the first load: it has no map.
    MyPlayerData() = default;
    // `myData` marks the signed-in player's own record: it also shows its name and avatar as the
    // player's own (GameManager's nameMy and avatarMy). "fb" picks the social-network picture,
    // a number the picture at that place of the scene's avatar table; a missing, malformed or
    // out-of-range number picks the table's first picture, the one a new account starts with
    // (with a warning in the log); with no table in the scene there is no picture.
    explicit MyPlayerData(UserData data, bool myData = false);

    int GetCoins() const;
    int GetTotalEarnings() const;
    int GetTwoPlayerWins() const;
    int GetFourPlayerWins() const;
    int GetPlayedGamesCount() const;
    std::string GetAvatarIndex() const;
    std::string GetChats() const;
    std::string GetEmoji() const;
    std::string GetPlayerName() const;
    // The time stamp of the last free fortune-wheel spin. A record without one records the
    // present time and returns it; as the local map learns the key only at the next load, each
    // call until then records a new present time.
    std::string GetLastFortuneTime();

    // Changes the keys of `update` that the map already holds, then sends the whole update
    // without waiting. A failure is logged; the local change stays and nothing is sent again.
    void UpdateUserData(const UserDataUpdate& update);

    // The data a new account of this game starts with; `fb` for one made through the social
    // network.
    static UserDataEntries InitialUserData(bool fb);

    std::optional<UserData> data;

  private:
    int readInt(std::string_view key, int fallback) const;
    std::string readText(std::string_view key, std::string fallback) const;
};

// Owned-pack lists ("Chats", "Emoji"): each bought pack appends ;'index'. The apostrophes keep
// pack 1 from matching inside ;'11'.
std::string packListEntry(int index);
bool isPackOwned(std::string_view list, int index);

// The table of built-in avatar pictures, held by the scene object named
// "StaticGameVariablesContainer"; the behaviour that holds it there implements this.
class AvatarTable {
  public:
    static constexpr std::string_view ContainerName = "StaticGameVariablesContainer";

    virtual ~AvatarTable() = default;
    virtual const std::vector<Picture>& avatarPictures() const = 0;
};

// The running App's avatar table, when its scenes hold one.
const std::vector<Picture>* sceneAvatarTable();

// The device's wall clock as the record reads it. An App given one (tests pin the time this
// way) reads that; any other reads the system clock.
struct WallClock {
    std::function<std::chrono::system_clock::time_point()> now;
};
// The running App's wall-clock time.
std::chrono::system_clock::time_point wallClockNow();

// The local date and time of `when` as 100-ns ticks since 0001-01-01 00:00 (proleptic
// Gregorian), with no time zone kept: the form of the record's time stamps.
std::int64_t localTicks(std::chrono::system_clock::time_point when);
// The present local time in that form, as decimal text.
std::string currentTimeStamp();
