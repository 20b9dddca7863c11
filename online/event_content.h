#pragma once

#include "platform/room_client.h"

#include <optional>
#include <string>

// The contents of the board and match events, written and read. Texts join decimal integers
// or ids with ";". A reader gives nothing for content of the wrong kind, too few fields or
// numbers that do not read, so the receiver ignores the event.
namespace event_content {

// 50 DiceRoll: "value;seat".
struct DiceRoll {
    int value = 0;
    int seat = 0;
};
// 51 PawnMove: "pawn;seat;value".
struct PawnMove {
    int pawn = 0;
    int seat = 0;
    int value = 0;
};
// 52 PawnRemove: "seat;pawn".
struct PawnRemove {
    int seat = 0;
    int pawn = 0;
};

RoomContent write(const DiceRoll& roll);
RoomContent write(const PawnMove& move);
std::optional<DiceRoll> readDiceRoll(const RoomContent& content);
std::optional<PawnMove> readPawnMove(const RoomContent& content);
std::optional<PawnRemove> readPawnRemove(const RoomContent& content);

// 172 NextPlayerTurn: the sender's seat index as an integer.
std::optional<int> readSeatIndex(const RoomContent& content);

// 175 SendChatMessage: "phrase;sender id", the id after the last ";" so that a phrase with
// ";" arrives whole. 176 SendChatEmojiMessage: the same with the emoji index as the phrase.
struct ChatLine {
    std::string phrase;
    std::string senderId;
};
RoomContent writeChatLine(const std::string& phrase, const std::string& senderId);
std::optional<ChatLine> readChatLine(const RoomContent& content);
// The emoji index of a 176 line; nothing when it is not a decimal integer.
std::optional<int> emojiIndex(const ChatLine& line);

// 177 AddFriend: "sender id;sender's display name;target id"; the name is everything between
// the first and the last ";".
struct FriendRequest {
    std::string senderId;
    std::string senderName;
    std::string targetId;
};
RoomContent write(const FriendRequest& request);
std::optional<FriendRequest> readFriendRequest(const RoomContent& content);

// 178 FinishedGame: the sender id as a text.
std::optional<std::string> readSenderId(const RoomContent& content);

} // namespace event_content
