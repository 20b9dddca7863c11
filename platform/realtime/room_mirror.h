#pragma once

#include "platform/room_client.h"
#include "wire/room_messages.h"

#include <string>
#include <vector>

namespace realtime_clients {

// The game's view of one room session, kept from the hub's messages in the order they are
// delivered, and the callbacks each message makes. Any connector that receives the hub's
// messages can keep one.
class RoomMirror {
  public:
    // Updates the view, then makes the message's callbacks. `created` marks the JoinedRoom
    // that answers this client's own CreateRoom.
    void apply(const realtime::RoomMessage& message, bool created, const RoomCallbacks& callbacks);
    // The connection is gone: nothing is left of the view.
    void reset();

    bool connected = false;
    bool inLobby = false;
    bool inRoom = false;
    std::string roomName;
    RoomProperties properties;
    int maxPlayers = 0;
    bool isOpen = false;
    bool isVisible = false;
    std::vector<RoomPlayer> players;
    int localActor = 0;
    int masterActor = 0;
    std::vector<NetworkObject> objects;

  private:
    void leaveRoomView();
    RoomPlayer player(int actorNumber) const;
};

// The options of a room to create, in the hub's terms.
realtime::RoomOptions toHub(const std::string& name, const RoomOptions& options);

// A hub failure in the game's terms.
RoomError toClient(const realtime::Failure& failure);

// A property value as the lobby list shows it: texts as they are, integers in decimal, lists
// as their items separated by commas, nothing as an empty text.
std::string lobbyText(const RoomContent& content);

} // namespace realtime_clients
