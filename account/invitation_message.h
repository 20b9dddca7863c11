#pragma once

#include <optional>
#include <string>
#include <string_view>

// The private chat message that invites a friend to a private room: the tag, the sender's name,
// the room's stake and its code, joined by ";".
inline constexpr std::string_view kInvitationTag = "INVITE_TO_PLAY_PRIVATE";

struct Invitation {
    std::string senderName; // what the sender wrote: never shown, the chat's sender is
    int stake = 0;
    std::string roomCode;
};

// The invitation `senderName` sends with `message`, the stake and the room code joined by ";".
std::string invitationText(std::string_view senderName, std::string_view message);

// Whether a private message is meant as an invitation: it carries the tag somewhere.
bool looksLikeInvitation(std::string_view text);

// The invitation in `text`, or nothing unless it has exactly the four fields, the tag first, a
// name of at most the longest player name, a stake a table can have and a private room's
// code: it comes from another player and names a room this player may pay to enter.
std::optional<Invitation> readInvitation(std::string_view text);
