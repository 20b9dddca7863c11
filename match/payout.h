#pragma once

#include "core/game_types.h"
#include "core/player_data.h"

#include <cstdint>
#include <optional>
#include <string>

// The coins of a match: every seat pays the stake at set-up; first and second place win prizes
// fixed then from the number of seats. Each client moves coins for its own player only.

struct Prizes {
    int first = 0;
    int second = 0; // 0: no second prize is paid (nor shown)
};

// Two seats: 2 x stake and nothing; three: 2 x stake and the stake; four: 3 x stake and the
// stake; any other number: the stake back and nothing.
Prizes prizesFor(int seats, int stake);

// The set-up write: the stake charged, one more game played.
UserDataUpdate stakeWrites(const MyPlayerData& record, int stake);

// The write for the local player placed at `place` (1 for first): the prize in "Coins" and
// "TotalEarnings", and for first place the win count of a TwoPlayer or FourPlayer game. Second
// place is written even with a prize of 0; third place and after write nothing.
UserDataUpdate placingWrites(const MyPlayerData& record, MyGameType type, int place, Prizes prizes);

// What the match brought the local player: the prize of `place` (none: unplaced) less the
// stake, or nothing when the stakes were given back.
std::int64_t matchNet(std::optional<int> place, Prizes prizes, int stake, bool stakeBack);

// Coins won or lost as the results show them: "+1000", "−500" (a true minus sign), "0".
std::string signedCoins(std::int64_t coins);
