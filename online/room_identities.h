#pragma once

#include "core/game_types.h"
#include "core/picture.h"

#include "engine/random.h"

#include <string>
#include <vector>

// The names the room layer gives things: the match key public rooms are matched by, the code of
// a private room, and the identity of a computer player.

// Mode name, type name and stake with nothing between: ClassicTwoPlayer500.
std::string matchKey(MyGameMode mode, MyGameType type, int stake);

// Eight decimal digits, each drawn alone: leading zeros occur.
std::string drawPrivateCode(engine::Random& random);

struct BotIdentity {
    std::string id;   // "_BOT" and the opponent slot
    std::string name; // "Guest" and six digits
    Picture picture;  // empty when the table has fewer than two pictures
};

// A computer player for opponent slot `slot`: its picture is any of `avatars` but the last.
BotIdentity drawBot(int slot, engine::Random& random, const std::vector<Picture>& avatars);
