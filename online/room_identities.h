#pragma once

#include "core/bot_id.h"
#include "core/game_types.h"
#include "core/picture.h"
#include "online/bot_script.h"
#include "platform/room_client.h"

#include "engine/random.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names the room layer gives things: the room's custom properties, the match key public
// rooms are matched by, the code of a private room, and the identity of a computer player
// (its id rule is core/bot_id.h, as the seat record needs it too).

// The room's custom properties: the match key, the game version (listed in the lobby), the
// bot script, the first seat to move, a private room's stake.
inline const std::string kMatchKeyProperty = "m";
inline const std::string kVersionProperty = "v";
inline const std::string kBotScriptProperty = "bt";
inline const std::string kFirstPlayerProperty = "fp";
inline const std::string kPrivateCoinsProperty = "pc";

// Mode name, type name and stake with nothing between: ClassicTwoPlayer500.
std::string matchKey(MyGameMode mode, MyGameType type, int stake);

// The properties a public room is created with, and those the lobby lists.
RoomProperties publicRoomProperties(const std::string& key, const std::string& botScript,
                                    std::int32_t firstPlayer);
std::vector<std::string> publicLobbyProperties();

// The room's bot script, when it carries one that reads (a refusal is logged).
std::optional<BotScript> roomBotScript(const RoomProperties& properties);
// The room's first seat to move; 0 when it names none.
std::int32_t roomFirstPlayer(const RoomProperties& properties);

// Eight decimal digits, each drawn alone: leading zeros occur.
std::string drawPrivateCode(engine::Random& random);
// Whether `text` has the form of a private room's code: eight decimal digits, nothing else.
bool isPrivateCode(std::string_view text);

struct BotIdentity {
    std::string id;   // botId of the opponent slot
    std::string name; // "Guest" and six digits
    Picture picture;  // empty when the table has fewer than two pictures
};

// A computer player for opponent slot `slot`: its picture is any of `avatars` but the last.
BotIdentity drawBot(int slot, engine::Random& random, const std::vector<Picture>& avatars);
