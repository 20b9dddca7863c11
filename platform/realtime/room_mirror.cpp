/*
 * Translates between the hub's types and the game's, and keeps the picture of a room session that
 * the game reads. Messages enter through apply, where std::visit picks one branch by message type;
 * the branch changes the fields first and calls back after, so a callback already sees the new
 * state. JoinedRoom fills the room fields, later messages adjust them, and LeftRoom or
 * Disconnected empties them. The code takes no lock, so messages and reads of the fields have to
 * come from one thread or be kept apart by the owner.
 */
#include "platform/realtime/room_mirror.h"

#include "platform/realtime/callback_dispatch.h"

#include <algorithm>
#include <string>

namespace realtime_clients {
namespace {

RoomPlayer toClient(const realtime::Actor& actor) {
    return {actor.actorNumber, actor.nickName, actor.userId};
}

// The last field starts empty and is filled from the lobby properties, each turned into text by
// lobbyText, so an integer 7 reaches the game as "7" and its type is gone.
RoomInfo toClient(const realtime::RoomInfo& room) {
    RoomInfo info{room.name, room.playerCount, room.maxPlayers, room.isOpen, {}};
    for (const auto& [key, value] : room.lobbyProperties)
        info.properties[key] = lobbyText(value);
    return info;
}

// An atom that is not an int32 must hold a string: std::get throws std::bad_variant_access for
// anything else, so a new kind of atom needs its own branch here.
std::string atomText(const RoomAtom& atom) {
    if (const auto* number = std::get_if<std::int32_t>(&atom))
        return std::to_string(*number);
    return std::get<std::string>(atom);
}

} // namespace

std::string lobbyText(const RoomContent& content) {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](std::int32_t number) { return std::to_string(number); },
                          [](const std::string& text) { return text; },
                          [](const std::vector<RoomAtom>& items) {
                              std::string text;
                              // The separator depends on the text built so far: for the items 4,
                              // "red" and 7 it grows from "4" to "4,red" to "4,red,7".
                              for (const RoomAtom& item : items)
                                  text += (text.empty() ? "" : ",") + atomText(item);
                              return text;
                          },
                      },
                      content);
}

// The initialiser is positional, so its order must follow the fields of realtime::RoomOptions. The
// lobby keys are copied through an iterator pair, which lets the two sides use different container
// types.
realtime::RoomOptions toHub(const std::string& name, const RoomOptions& options) {
    return {
        name,
        options.MaxPlayers,
        options.IsVisible,
        options.IsOpen,
        options.CustomRoomProperties,
        {options.CustomRoomPropertiesForLobby.begin(), options.CustomRoomPropertiesForLobby.end()}};
}

RoomError toClient(const realtime::Failure& failure) {
    using realtime::HubError;
    // A code that no case below matches keeps this value. The mapping is spelled out instead of
    // cast, so the two enums need not share an order.
    RoomErrorCode code = RoomErrorCode::InvalidRequest;
    switch (failure.code) {
    case HubError::AuthenticationFailed:
        code = RoomErrorCode::AuthenticationFailed;
        break;
    case HubError::InvalidRequest:
        code = RoomErrorCode::InvalidRequest;
        break;
    case HubError::NameTaken:
        code = RoomErrorCode::NameTaken;
        break;
    case HubError::RoomMissing:
        code = RoomErrorCode::RoomMissing;
        break;
    case HubError::RoomFull:
        code = RoomErrorCode::RoomFull;
        break;
    case HubError::RoomClosed:
        code = RoomErrorCode::RoomClosed;
        break;
    case HubError::NoMatchFound:
        code = RoomErrorCode::NoMatchFound;
        break;
    case HubError::LimitExceeded:
        code = RoomErrorCode::LimitExceeded;
        break;
    }
    return {code, failure.message};
}

// Searches by actor number and returns a copy, which stays valid after the list changes. An
// unknown number gives a player with just that number: asking for 5 when nobody has it yields 5
// with the other two fields empty.
RoomPlayer RoomMirror::player(int actorNumber) const {
    const auto found = std::find_if(players.begin(), players.end(), [&](const RoomPlayer& p) {
        return p.ActorNumber == actorNumber;
    });
    return found == players.end() ? RoomPlayer{actorNumber, {}, {}} : *found;
}

// Clears what belongs to the room and leaves connected and inLobby alone, because leaving a room
// does not end the connection; reset() adds those two.
void RoomMirror::leaveRoomView() {
    inRoom = false;
    roomName.clear();
    properties.clear();
    maxPlayers = 0;
    isOpen = false;
    isVisible = false;
    players.clear();
    localActor = 0;
    masterActor = 0;
    objects.clear();
}

void RoomMirror::reset() {
    leaveRoomView();
    connected = false;
    inLobby = false;
}

void RoomMirror::apply(const realtime::RoomMessage& message, bool created,
                       const RoomCallbacks& callbacks) {
    // There is no catch-all branch, so a message type added to the variant needs a branch here
    // before this compiles.
    std::visit(Overloaded{
                   [&](const realtime::ConnectedToMaster&) {
                       connected = true;
                       call(callbacks.OnConnectedToMaster);
                   },
                   [&](const realtime::JoinedLobby&) {
                       inLobby = true;
                       call(callbacks.OnJoinedLobby);
                   },
                   [&](const realtime::RoomList& list) {
                       // The room list is not kept in the mirror: the game gets a vector built for
                       // this one callback and must copy what it wants to hold on to.
                       std::vector<RoomInfo> rooms;
                       for (const realtime::RoomInfo& room : *list.rooms)
                           rooms.push_back(toClient(room));
                       call(callbacks.OnRoomListUpdate, rooms);
                   },
                   [&](const realtime::RequestFailed& failed) {
                       const RoomError error = toClient(failed.failure);
                       // A failed request changes no field of the view. The three ways into a room
                       // have their own callbacks; other requests share OnOperationFailed.
                       switch (failed.request) {
                       case realtime::RoomRequest::JoinRandomRoom:
                           return call(callbacks.OnJoinRandomFailed, error);
                       case realtime::RoomRequest::CreateRoom:
                           return call(callbacks.OnCreateRoomFailed, error);
                       case realtime::RoomRequest::JoinRoom:
                           return call(callbacks.OnJoinRoomFailed, error);
                       default:
                           return call(callbacks.OnOperationFailed, error);
                       }
                   },
                   [&](const realtime::JoinedRoom& joined) {
                       // Entering a room ends the lobby state, and LeftRoom does not bring it
                       // back: only another JoinedLobby does.
                       inLobby = false;
                       inRoom = true;
                       roomName = joined.name;
                       properties = joined.customProperties;
                       maxPlayers = joined.maxPlayers;
                       isOpen = joined.isOpen;
                       isVisible = joined.isVisible;
                       // Emptied before refilling, so a second JoinedRoom without a LeftRoom
                       // between them does not list players twice.
                       players.clear();
                       for (const realtime::Actor& actor : joined.actors)
                           players.push_back(toClient(actor));
                       localActor = joined.localActor;
                       masterActor = joined.masterActor;
                       objects.clear();
                       // Both callbacks wait until the whole view is filled, and a creator hears
                       // OnCreatedRoom before OnJoinedRoom.
                       if (created)
                           call(callbacks.OnCreatedRoom);
                       call(callbacks.OnJoinedRoom);
                   },
                   [&](const realtime::LeftRoom&) {
                       leaveRoomView();
                       call(callbacks.OnLeftRoom);
                   },
                   [&](const realtime::PlayerEntered& entered) {
                       players.push_back(toClient(entered.actor));
                       call(callbacks.OnPlayerEnteredRoom, players.back());
                   },
                   [&](const realtime::PlayerLeft& left) {
                       // Copied before the erase, because the callback still needs the player's
                       // details. For an unknown actor the erase removes nothing and the callback
                       // gets the bare player that player() makes up.
                       const RoomPlayer gone = player(left.actorNumber);
                       std::erase_if(players, [&](const RoomPlayer& p) {
                           return p.ActorNumber == left.actorNumber;
                       });
                       call(callbacks.OnPlayerLeftRoom, gone);
                   },
                   [&](const realtime::MasterChanged& changed) {
                       masterActor = changed.masterActor;
                       call(callbacks.OnMasterClientSwitched, player(changed.masterActor));
                   },
                   [&](const realtime::RoomFlagsChanged& flags) {
                       // No callback goes with this change; the game sees it when it next reads
                       // the fields.
                       isOpen = flags.isOpen;
                       isVisible = flags.isVisible;
                   },
                   [&](const realtime::EventReceived& event) {
                       call(callbacks.OnEvent, event.code, event.content, event.senderActor);
                   },
                   [&](const realtime::ObjectCreated& made) {
                       objects.push_back({made.objectId, made.templateName, made.ownerActor});
                       call(callbacks.OnObjectCreated, objects.back());
                   },
                   [&](const realtime::ObjectRemoved& removed) {
                       const auto found = std::find_if(
                           objects.begin(), objects.end(),
                           [&](const NetworkObject& o) { return o.ObjectId == removed.objectId; });
                       // An unknown object id is dropped without a callback, unlike an unknown
                       // player above.
                       if (found == objects.end())
                           return;
                       // The erase invalidates the iterator, so the callback works on a copy.
                       const NetworkObject gone = *found;
                       objects.erase(found);
                       call(callbacks.OnObjectRemoved, gone);
                   },
                   [&](const realtime::Disconnected& disconnected) {
                       reset();
                       call(callbacks.OnDisconnected, disconnected.reason);
                   },
               },
               message);
}

} // namespace realtime_clients
