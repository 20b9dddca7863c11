#pragma once

#include "server/realtime/chat_hub.h"
#include "server/realtime/room_hub.h"

#include <nlohmann/json.hpp>

// Request frames to hub calls: the server's half of the frame codec, apart from the wire forms
// so that a client of the services never links the hubs.
namespace realtime::ws {

// Calls the hub for a request frame; throws WireError for an unknown or malformed one.
void applyRoomFrame(RoomHub& hub, SessionId session, const nlohmann::json& frame, Time now);
void applyChatFrame(ChatHub& hub, SessionId session, const nlohmann::json& frame, Time now);

} // namespace realtime::ws
