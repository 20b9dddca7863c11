#pragma once

#include "platform/realtime_login.h"
#include "platform/room_info.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

// One item of a list content.
using RoomAtom = std::variant<std::int32_t, std::string>;

// An event's content or a room property's value: nothing, a 32-bit integer, a text, or a short
// list of those.
using RoomContent = std::variant<std::monostate, std::int32_t, std::string, std::vector<RoomAtom>>;

using RoomProperties = std::map<std::string, RoomContent>;

// Why the room service turned a request down.
enum class RoomErrorCode : int {
    AuthenticationFailed,
    InvalidRequest, // malformed, or not allowed in the client's current state
    NameTaken,
    RoomMissing,
    RoomFull,
    RoomClosed,
    NoMatchFound,
    LimitExceeded,
    NotConnected, // the client has no connection to the service
};

struct RoomError {
    RoomErrorCode code = RoomErrorCode::InvalidRequest;
    std::string message; // fit to show a player
};

struct RoomOptions {
    int MaxPlayers = 4;
    bool IsVisible = true;
    bool IsOpen = true;
    RoomProperties CustomRoomProperties;
    std::vector<std::string> CustomRoomPropertiesForLobby; // keys shown in the lobby's room list
};

struct RoomPlayer {
    int ActorNumber = 0; // ascending by arrival in the room
    std::string NickName;
    std::string UserId;

    friend bool operator==(const RoomPlayer&, const RoomPlayer&) = default;
};

// A networked object made from a named template, present on every client of the room.
struct NetworkObject {
    int ObjectId = 0;
    std::string TemplateName;
    int OwnerActor = 0;

    friend bool operator==(const NetworkObject&, const NetworkObject&) = default;
};

// What the room service tells the game. Unset members are skipped.
struct RoomCallbacks {
    std::function<void()> OnConnectedToMaster; // also on every return from a room
    std::function<void()> OnJoinedLobby;
    // The lobby's rooms; lobby-listed properties appear as texts (lists comma-separated).
    std::function<void(const std::vector<RoomInfo>&)> OnRoomListUpdate;
    std::function<void()> OnCreatedRoom; // before OnJoinedRoom of the room it created
    std::function<void()> OnJoinedRoom;
    std::function<void(const RoomError&)> OnJoinRandomFailed;
    std::function<void(const RoomError&)> OnCreateRoomFailed;
    std::function<void(const RoomError&)> OnJoinRoomFailed;
    // Any other request turned down (lobby, leave, flags, events, objects).
    std::function<void(const RoomError&)> OnOperationFailed;
    std::function<void(const RoomPlayer&)> OnPlayerEnteredRoom;
    std::function<void(const RoomPlayer&)> OnPlayerLeftRoom;
    std::function<void(const RoomPlayer& newMaster)> OnMasterClientSwitched;
    std::function<void()> OnLeftRoom;
    std::function<void(std::uint8_t code, const RoomContent& content, int senderActor)> OnEvent;
    std::function<void(const NetworkObject&)> OnObjectCreated;
    std::function<void(const NetworkObject&)> OnObjectRemoved;
    std::function<void(const std::string& reason)> OnDisconnected;
};

// The realtime room service: lobby, rooms, events between the clients of a room, networked
// objects. Every callback is delivered later on the App's main thread during one of its frames:
// never inside the call that caused it, never from another thread. The state queries describe
// what the callbacks delivered so far have told. Main thread only.
class RoomClient {
  public:
    virtual ~RoomClient() = default;

    RoomCallbacks callbacks;

    virtual void Connect(const RealtimeLogin& login) = 0;
    virtual void Disconnect() = 0;
    // How long the connection is kept while the app is paused (60 s until set).
    virtual void setKeepAliveInBackground(double seconds) = 0;

    virtual void JoinLobby() = 0;
    // A random open, visible room whose custom properties hold exactly these values.
    virtual void JoinRandomRoom(const RoomProperties& expected) = 0;
    // An empty name lets the service name the room.
    virtual void CreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual void JoinRoom(const std::string& name) = 0;
    virtual void LeaveRoom() = 0;
    virtual void SetRoomOpen(bool isOpen) = 0;
    virtual void SetRoomVisible(bool isVisible) = 0;
    // To the other clients of the room only, reliable and in order.
    virtual void RaiseEvent(std::uint8_t code, const RoomContent& content) = 0;
    virtual void Instantiate(const std::string& templateName) = 0;

    virtual bool IsConnected() const = 0;
    virtual bool InLobby() const = 0;
    virtual bool InRoom() const = 0;
    virtual const std::string& CurrentRoomName() const = 0;
    virtual const RoomProperties& CurrentRoomProperties() const = 0;
    virtual int CurrentRoomMaxPlayers() const = 0;
    virtual bool CurrentRoomIsOpen() const = 0;
    virtual bool CurrentRoomIsVisible() const = 0;
    virtual const std::vector<RoomPlayer>& Players() const = 0; // by actor number
    virtual int LocalActorNumber() const = 0;
    virtual int MasterClientActorNumber() const = 0;
    virtual bool IsMasterClient() const = 0;
    virtual const std::vector<NetworkObject>& Objects() const = 0;
};
