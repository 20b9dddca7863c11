#include "match/payout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// Records hold 32-bit decimal counters; sums are made in 64 bits and kept in that range, so a
// rich balance or a large table never wraps (3 x 15,000,000 fits, but a balance near the top
// plus a prize would not).
int clamped(std::int64_t value) {
    using Limits = std::numeric_limits<std::int32_t>;
    return static_cast<int>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}

std::string plus(int value, std::int64_t amount) {
    return std::to_string(clamped(std::int64_t{value} + amount));
}

} // namespace

Prizes prizesFor(int seats, int stake) {
    const std::int64_t pay = stake;
    switch (seats) {
    case 2:
        return {clamped(2 * pay), 0};
    case 3:
        return {clamped(2 * pay), stake};
    case 4:
        return {clamped(3 * pay), stake};
    default:
        return {stake, 0};
    }
}

UserDataUpdate stakeWrites(const MyPlayerData& record, int stake) {
    return {
        {std::string(MyPlayerData::CoinsKey), plus(record.GetCoins(), -std::int64_t{stake})},
        {std::string(MyPlayerData::GamesPlayedKey), plus(record.GetPlayedGamesCount(), 1)},
    };
}

UserDataUpdate placingWrites(const MyPlayerData& record, MyGameType type, int place,
                             Prizes prizes) {
    if (place != 1 && place != 2)
        return {};
    const int prize = place == 1 ? prizes.first : prizes.second;
    UserDataUpdate update{
        {std::string(MyPlayerData::CoinsKey), plus(record.GetCoins(), prize)},
        {std::string(MyPlayerData::TotalEarningsKey), plus(record.GetTotalEarnings(), prize)},
    };
    if (place == 1 && type == MyGameType::TwoPlayer)
        update.emplace(MyPlayerData::TwoPlayerWinsKey, plus(record.GetTwoPlayerWins(), 1));
    if (place == 1 && type == MyGameType::FourPlayer)
        update.emplace(MyPlayerData::FourPlayerWinsKey, plus(record.GetFourPlayerWins(), 1));
    return update;
}

std::int64_t matchNet(std::optional<int> place, Prizes prizes, int stake, bool stakeBack) {
    if (stakeBack)
        return 0;
    const int prize = place == 1 ? prizes.first : place == 2 ? prizes.second : 0;
    return std::int64_t{prize} - stake;
}

std::string signedCoins(std::int64_t coins) {
    if (coins > 0)
        return "+" + std::to_string(coins);
    if (coins < 0)
        return "\xE2\x88\x92" + std::to_string(-coins); // U+2212, in the game's font
    return "0";
}
