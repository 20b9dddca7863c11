#include "core/player_data.h"

#include "core/parse_int.h"

#include <string>
#include <utility>

MyPlayerData::MyPlayerData(UserData data) : data(std::move(data)) {}

int MyPlayerData::GetCoins() const {
    return readInt(CoinsKey, 0);
}

int MyPlayerData::GetPlayedGamesCount() const {
    return data ? readInt(GamesPlayedKey, 0) : -1;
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

int MyPlayerData::readInt(std::string_view key, int fallback) const {
    if (!data)
        return fallback;
    const auto entry = data->find(std::string(key));
    if (entry == data->end())
        return fallback;
    return parseInt32(entry->second.value).value_or(fallback);
}
