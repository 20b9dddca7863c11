#pragma once

#include "server/realtime/content.h"
#include "server/realtime/hub_types.h"
#include "server/realtime/room.h"
#include "server/realtime/session_table.h"
#include "wire/room_messages.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace realtime {

struct RoomLimits {
    std::size_t maxSessions = 10000;
    std::size_t maxRooms = 1000;
    int maxPlayersPerRoom = 16;
    std::size_t maxRoomNameLength = 64;
    std::size_t maxUsernameLength = 64;
    std::size_t maxTokenLength = 1024;
    PropertyLimits properties;
    // The room list must fit in one frame for every lobby member: a room's listed properties
    // (keys and values) and the number of rooms listed are bounded.
    std::size_t maxLobbyPropertyBytes = 256;
    std::size_t maxListedRooms = 100;
    std::size_t maxEventBytes = 1024;
    std::size_t maxEventListItems = 16;
    int eventsPerSecond = 100;
    // Each change of a listed room's flags goes to every lobby member: a client may make a few
    // a second (the game makes two when its match starts).
    int flagChangesPerSecond = 5;
    std::size_t maxObjectsPerActor = 4;
    std::size_t maxTemplateNameLength = 32;
    std::size_t queueCapacity = 1024; // messages waiting per session; over it the session ends
    Time heartbeatTimeout{10000};
};

struct RoomHubConfig {
    ServiceIdentity identity;
    TokenVerifier verifyToken;
    RoomLimits limits;
};

// The realtime room service. A transport creates a session per connection with `connect`,
// feeds it requests, tells the hub when it heard from it or lost it, and drains what the hub
// queued for it. Every request is answered by messages (a failure too), never by a throw.
class RoomHub {
  public:
    explicit RoomHub(RoomHubConfig config);

    // A new session on the master server (its first message is ConnectedToMaster), or the
    // reason the connection is refused. A second connection of the same user ends the first.
    Result<SessionId> connect(const Credentials& credentials, Time now);
    const ServiceIdentity& identity() const { return config_.identity; }
    // The connection is gone (closed by the client or the transport): a departure.
    void close(SessionId session);
    // The transport heard from the client at `now` (any frame counts).
    void heartbeat(SessionId session, Time now);
    // Ends sessions not heard from within the heartbeat timeout.
    void tick(Time now);
    // Everything queued for the session. After a Disconnected the session is gone.
    std::vector<RoomMessage> drain(SessionId session);
    // The sessions with messages to drain: what changed since the last call.
    std::vector<SessionId> takeQueued() { return sessions_.takeQueued(); }

    void joinLobby(SessionId session);
    void createRoom(SessionId session, const RoomOptions& options);
    void joinRoom(SessionId session, const std::string& name);
    void joinRandomRoom(SessionId session, const Properties& expected);
    void leaveRoom(SessionId session);
    void setRoomFlags(SessionId session, std::optional<bool> isOpen, std::optional<bool> isVisible,
                      Time now);
    // Delivered to the other members only, with the sender's actor number.
    void raiseEvent(SessionId session, std::uint8_t code, const Content& content, Time now);
    // A networked object created on every member's client, owned by the caller.
    void instantiate(SessionId session, const std::string& templateName);

    std::size_t roomCount() const { return rooms_.size(); }

  private:
    struct Client {
        bool inLobby = false;
        std::optional<std::string> room;
        int actorNumber = 0;
        RateWindow events;
        RateWindow flagChanges;
    };

    // The client of a live session on the master server, else a failure is sent and nullptr.
    Client* onMaster(SessionId session, RoomRequest request);
    // The client of a live session in a room, else a failure is sent and nullptr.
    Client* inRoom(SessionId session, RoomRequest request);
    void fail(SessionId session, RoomRequest request, HubError code, std::string message);
    void enter(SessionId session, Client& client, Room& room);
    void removeFromRoom(Client& client);
    void depart(SessionId session);
    void sendToMembers(const Room& room, const RoomMessage& message, int exceptActor = 0);
    std::string freshRoomName();
    // The visible rooms as the lobby lists them: joinable ones first, at most maxListedRooms.
    std::vector<RoomInfo> lobbyList() const;
    // Sends the lobby members `list` when it differs from the one they have; a list still
    // waiting for a member gives way to it.
    void publish(std::vector<RoomInfo> list);
    // Handles the departures the session table collected and refreshes the lobby list.
    void settle();

    RoomHubConfig config_;
    SessionTable<RoomMessage> sessions_;
    std::map<SessionId, Client> clients_;
    std::map<std::string, Room> rooms_;
    // What lobby members were last sent, shared by every message that carries it.
    SharedRoomInfos publishedList_ = std::make_shared<const std::vector<RoomInfo>>();
    bool lobbyStale_ = false; // a room changed since publishedList_ was made
    std::uint64_t roomCounter_ = 0;
};

} // namespace realtime
