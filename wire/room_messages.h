#pragma once

#include "wire/realtime_values.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

// What a room client asks for and what the room hub sends it.
namespace realtime {

struct RoomOptions {
    std::string name; // empty: the hub names the room
    int maxPlayers = 4;
    bool isVisible = true;
    bool isOpen = true;
    Properties customProperties;
    std::set<std::string> lobbyProperties; // keys of customProperties shown in the room list
};

struct Actor {
    int actorNumber = 0;
    std::string nickName; // the backend id
    std::string userId;   // the backend id

    friend bool operator==(const Actor&, const Actor&) = default;
};

// A room as the lobby lists it.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    Properties lobbyProperties; // only the lobby-listed keys the room has

    friend bool operator==(const RoomInfo&, const RoomInfo&) = default;
};

// Which request a failure answers.
enum class RoomRequest {
    JoinLobby,
    CreateRoom,
    JoinRoom,
    JoinRandomRoom,
    LeaveRoom,
    SetRoomFlags,
    RaiseEvent,
    Instantiate,
};

struct ConnectedToMaster {};
struct JoinedLobby {};
// Every lobby member is sent the same list, so it is shared rather than copied for each.
using SharedRoomInfos = std::shared_ptr<const std::vector<RoomInfo>>;
struct RoomList {
    SharedRoomInfos rooms = std::make_shared<const std::vector<RoomInfo>>();
};
struct RequestFailed {
    RoomRequest request = RoomRequest::JoinRoom;
    Failure failure;
};
// The room as it stands when this client entered it.
struct JoinedRoom {
    std::string name;
    int localActor = 0;
    int masterActor = 0;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    Properties customProperties;
    std::vector<Actor> actors; // by actor number, this client included
};
struct LeftRoom {};
struct PlayerEntered {
    Actor actor;
};
struct PlayerLeft {
    int actorNumber = 0;
};
struct MasterChanged {
    int masterActor = 0;
};
struct RoomFlagsChanged {
    bool isOpen = true;
    bool isVisible = true;
};
struct EventReceived {
    std::uint8_t code = 0;
    Content content;
    int senderActor = 0;
};
struct ObjectCreated {
    int objectId = 0;
    std::string templateName;
    int ownerActor = 0;
};
struct ObjectRemoved {
    int objectId = 0;
};

using RoomMessage =
    std::variant<ConnectedToMaster, JoinedLobby, RoomList, RequestFailed, JoinedRoom, LeftRoom,
                 PlayerEntered, PlayerLeft, MasterChanged, RoomFlagsChanged, EventReceived,
                 ObjectCreated, ObjectRemoved, Disconnected>;

} // namespace realtime
