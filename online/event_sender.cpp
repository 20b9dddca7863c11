/*
 * Finds a sender's nickname by actor number, or nothing when no player matches.
 */
#include "online/event_sender.h"

std::optional<std::string> senderNickname(const RoomClient& room, int senderActor) {
    for (const RoomPlayer& player : room.Players())
        if (player.ActorNumber == senderActor)
            return player.NickName;
    return std::nullopt;
}
