/*
 * Reads and updates a player's backend record, a set of text values by key, and holds the helpers
 * for avatars, pack lists and time stamps. Reads of a missing record or key give a fallback, and
 * so do numbers that cannot be parsed. Creating the local player's data also copies the avatar and
 * name into the shared GameManager, so an App must be current by then.
 */
#include "core/player_data.h"

#include "core/game_manager.h"
#include "core/parse_int.h"
#include "core/static_strings.h"

#include "engine/app.h"
#include "engine/log.h"

#include <ctime>
#include <utility>

// Null when the scene object is absent or carries no table; otherwise it points at the table's own
// list, not at a copy.
const std::vector<Picture>* sceneAvatarTable() {
    engine::Element* container = engine::App::current().find(AvatarTable::ContainerName);
    const AvatarTable* table = container ? container->get<AvatarTable>() : nullptr;
    return table ? &table->avatarPictures() : nullptr;
}

namespace {

Picture ownAvatar(const std::string& index, const GameManager& game) {
    // Tested before the table is looked up, so a social picture needs no avatar table in the
    // scene.
    if (index == MyPlayerData::SocialAvatarIndex)
        return game.facebookAvatar;
    const std::vector<Picture>* table = sceneAvatarTable();
    if (!table || table->empty()) {
        engine::Debug::LogWarning("No avatar table in the scene object \"" +
                                  std::string(AvatarTable::ContainerName) +
                                  "\"; the player is shown without an avatar.");
        return {};
    }
    // With 10 pictures, "9" gives the last one, while "10", "-1" and an empty text all fall
    // through to the first.
    const auto at = parseInt32(index);
    if (at && *at >= 0 && static_cast<std::size_t>(*at) < table->size())
        return (*table)[static_cast<std::size_t>(*at)];
    engine::Debug::LogWarning("Avatar index \"" + index + "\" is not in the avatar table of " +
                              std::to_string(table->size()) +
                              " pictures; the first picture is shown.");
    return table->front();
}

} // namespace

// The parameter hides the member of the same name and has been moved from by the time the body
// runs, so the body reads through the getters.
MyPlayerData::MyPlayerData(UserData data, bool myData) : data(std::move(data)) {
    if (!myData)
        return;
    GameManager& game = GameManager::Instance();
    game.avatarMy = ownAvatar(GetAvatarIndex(), game);
    game.nameMy = GetPlayerName();
}

int MyPlayerData::GetCoins() const {
    return readInt(CoinsKey, 0);
}

int MyPlayerData::GetTotalEarnings() const {
    return readInt(TotalEarningsKey, 0);
}

int MyPlayerData::GetTwoPlayerWins() const {
    return readInt(TwoPlayerWinsKey, 0);
}

int MyPlayerData::GetFourPlayerWins() const {
    return readInt(FourPlayerWinsKey, 0);
}

int MyPlayerData::GetPlayedGamesCount() const {
    // -1 tells a player without a record from one who has played no games.
    return data ? readInt(GamesPlayedKey, 0) : -1;
}

std::string MyPlayerData::GetAvatarIndex() const {
    return readText(AvatarIndexKey, "");
}

std::string MyPlayerData::GetChats() const {
    return readText(ChatsKey, "");
}

std::string MyPlayerData::GetEmoji() const {
    return readText(EmojiKey, "error");
}

std::string MyPlayerData::GetPlayerName() const {
    return readText(PlayerName, "Error");
}

// Not a plain read: when no stamp is found, the current time is sent to the backend and returned.
std::string MyPlayerData::GetLastFortuneTime() {
    if (data)
        if (const auto entry = data->find(std::string(FortuneWheelLastFreeKey));
            entry != data->end())
            return entry->second.value;
    std::string now = currentTimeStamp();
    UpdateUserData({{std::string(FortuneWheelLastFreeKey), now}});
    return now;
}

// The local values change at once, without waiting for the backend's answer; if the update fails,
// the error is logged and they stay as they are.
void MyPlayerData::UpdateUserData(const UserDataUpdate& update) {
    if (data)
        for (const auto& [key, value] : update)
            if (const auto entry = data->find(key); entry != data->end())
                entry->second.value = value;
    engine::App::current().service<BackendClient>().UpdateUserData(
        update, DataPermission::Public, [] {},
        [](const BackendError& error) {
            engine::Debug::Log("Data updated error " + error.message);
        });
}

// Numbers are written as text because readInt parses them back. The flag decides only the starting
// coins and the avatar index.
UserDataEntries MyPlayerData::InitialUserData(bool fb) {
    const int coins =
        fb ? StaticStrings::initCoinsCountFacebook : StaticStrings::initCoinsCountGuest;
    return {
        {std::string(TotalEarningsKey), "0"},
        {std::string(ChatsKey), ""},
        {std::string(EmojiKey), ""},
        {std::string(CoinsKey), std::to_string(coins)},
        {std::string(AvatarIndexKey), fb ? std::string(SocialAvatarIndex) : "0"},
        {std::string(GamesPlayedKey), "0"},
        {std::string(TwoPlayerWinsKey), "0"},
        {std::string(FourPlayerWinsKey), "0"},
        {std::string(TitleFirstLoginKey), "1"},
        {std::string(FortuneWheelLastFreeKey), currentTimeStamp()},
    };
}

int MyPlayerData::readInt(std::string_view key, int fallback) const {
    // An empty text does not parse, so a missing key and a malformed number both end in the
    // fallback.
    const std::string text = readText(key, "");
    return parseInt32(text).value_or(fallback);
}

std::string MyPlayerData::readText(std::string_view key, std::string fallback) const {
    if (!data)
        return fallback;
    const auto entry = data->find(std::string(key));
    return entry == data->end() ? fallback : entry->second.value;
}

std::string packListEntry(int index) {
    return ";'" + std::to_string(index) + "'";
}

// The quotes are part of the search: looking for 1 in ";'12'" searches for '1' with both quotes
// and finds nothing, where a bare 1 would match.
bool isPackOwned(std::string_view list, int index) {
    return list.find("'" + std::to_string(index) + "'") != std::string_view::npos;
}

// Counts ticks of 100 nanoseconds from the start of year 1 on the local clock. Where local time is
// UTC, the start of 1970 gives 621355968000000000; one hour ahead of UTC adds 36000000000.
std::int64_t localTicks(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    using Ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // Rounds down even before 1970, so the fraction added back at the end is never negative.
    const auto whole = floor<seconds>(when);
    const std::time_t time = system_clock::to_time_t(whole);
    std::tm local{};
    // Outside the range the C library can break down, the UTC date stands in for the local one.
    const sys_seconds wall =
        localtime_r(&time, &local)
            ? sys_days(year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday) +
                  hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec)
            : whole;
    constexpr auto yearOne = sys_days(year(1) / January / 1);
    // Both dates are converted to ticks before subtracting; the span from year 1 counted in
    // nanoseconds would not fit in 64 bits.
    return (duration_cast<Ticks>(wall.time_since_epoch()) -
            duration_cast<Ticks>(yearOne.time_since_epoch()) + duration_cast<Ticks>(when - whole))
        .count();
}

// The clock service is optional and its function may be unset; either way the system clock is
// used.
std::chrono::system_clock::time_point wallClockNow() {
    const auto* clock = engine::App::current().findService<WallClock>();
    return clock && clock->now ? clock->now() : std::chrono::system_clock::now();
}

std::string currentTimeStamp() {
    return std::to_string(localTicks(wallClockNow()));
}
