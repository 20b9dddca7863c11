#pragma once

#include "platform/room_client.h"

#include <optional>
#include <string>

// Who sent an event: the nickname (the backend id) the room reports for the sender's actor
// number. Content that names a sender is trusted only when it names this one.
std::optional<std::string> senderNickname(const RoomClient& room, int senderActor);
